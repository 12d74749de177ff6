// The `velble` CUPS backend; see backend(7). What it writes to standard error is read by the scheduler.

#include "backend/VelbleBackend.h"
#include "core/Paths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace corvane;

namespace {

/// Cancelling a job ends its backend with SIGTERM. Dying at once would leave the job in the spool, to be printed
/// after all.
std::stop_token watchForCancellation() {
    sigset_t termination;
    sigemptyset(&termination);
    sigaddset(&termination, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &termination, nullptr);

    std::stop_source source;
    std::thread([termination, source]() mutable {
        int number = 0;
        sigwait(&termination, &number);
        source.request_stop();
    }).detach();
    return source.get_token();
}

}

int main(int argc, char** argv) {
    if (argc < 6)
        return EXIT_SUCCESS; // Asked for its devices: its queues are only ever made by name.
    std::signal(SIGPIPE, SIG_IGN);

    SystemClock clock;
    const bool isDelivered = VelbleBackend::print(
        {.number = argv[1], .deviceURI = qEnvironmentVariable("DEVICE_URI"), .file = argc > 6 ? argv[6] : ""},
        {.spoolFolder = Paths::fromEnvironment().spool,
         .clock = clock,
         .report = [](const QString& message) { std::fprintf(stderr, "DEBUG: velble: %s\n", qUtf8Printable(message)); },
         .cancelled = watchForCancellation()});
    return isDelivered ? EXIT_SUCCESS : EXIT_FAILURE;
}
