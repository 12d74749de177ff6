#include "core/Logger.h"
#include "kit/Application.h"
#include "test-host/Privileges.h"

#include <csignal>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    if (std::none_of(argv, argv + argc, [](std::string_view argument) { return argument == "--gtest_list_tests"; }))
        corvane::testhost::enterTestHost(argv);
    testing::InitGoogleMock(&argc, argv);
    std::signal(SIGPIPE, SIG_IGN);

    // From here on, so that only the programs that a test starts report there: HostTest reads the folder.
    for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        qputenv(variable, qgetenv(variable) + ":log_path=/mnt/reports/sanitizer");

    const auto application = corvane::test::makeApplication(argc, argv);
    const int status = RUN_ALL_TESTS();
    corvane::Logger::flush();
    return status;
}
