// The `velble` CUPS backend; see backend(7). What it writes to standard error is read by the scheduler.

#include "backend/VelbleBackend.h"
#include "core/Paths.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

using namespace corvane;

namespace {

constexpr int cancelJob = 5; // CUPS_BACKEND_CANCEL in backend(7).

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
    const auto line = [](const char* prefix) {
        return [prefix](const QString& message) { std::fprintf(stderr, "%s%s\n", prefix, qUtf8Printable(message)); };
    };
    const VelbleBackend::Result result = VelbleBackend::print(
        {.number = argv[1], .deviceURI = qEnvironmentVariable("DEVICE_URI"), .file = argc > 6 ? argv[6] : ""},
        {.spoolFolder = Paths::fromEnvironment().spool,
         .clock = clock,
         .report = line("DEBUG: velble: "),
         .alert = line("ERROR: "),
         .cancelled = watchForCancellation()});
    switch (result) {
    case VelbleBackend::Result::delivered: return EXIT_SUCCESS;
    case VelbleBackend::Result::failed:
        return EXIT_FAILURE; // The error policy decides; nothing of it printed.
    // CUPS cancels the job, under every error policy, and keeps the ERROR line as its message; on a failure it
    // would send the job to the spool again under the default one.
    case VelbleBackend::Result::mayHavePrinted: return cancelJob;
    }
    return EXIT_FAILURE;
}
