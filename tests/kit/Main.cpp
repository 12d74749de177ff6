#include "core/Logger.h"
#include "kit/Application.h"

#include <QTemporaryDir>

#include <csignal>

#include <gmock/gmock.h>

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    std::signal(SIGPIPE, SIG_IGN);

    // Whatever a test forgets to redirect stays out of the developer's own folders.
    const QTemporaryDir home;
    for (const char* variable :
         {"HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "CORVANE_SHARED_DIR"})
        qputenv(variable, home.path().toUtf8());

    const auto application = corvane::test::makeApplication(argc, argv);
    const int status = RUN_ALL_TESTS();
    corvane::Logger::flush();
    return status;
}
