/*
 * Turns a signal into an ordinary call from the event loop: the handler writes one byte to a pipe,
 * and a notifier at the other end reads it and runs the action.
 */
#include "app/Termination.h"

#include "core/Logger.h"

#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace corvane::Termination {

namespace {

// Writing to a pipe is one of the few things that a signal handler may do.
int requests[2] = {-1, -1};

void forward(int) {
    [[maybe_unused]] const auto written = ::write(requests[1], "", 1);
}

}

void onRequest(QObject* context, std::function<void()> action) {
    if (::pipe(requests) != 0)
        return;
    // Otherwise programs started by this process would inherit both ends.
    for (const int end : requests)
        ::fcntl(end, F_SETFD, FD_CLOEXEC);

    auto* notifier = new QSocketNotifier(requests[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [action = std::move(action)] {
        char request = 0;
        if (::read(requests[0], &request, 1) == 1)
            action();
    });
    // Installed last, when the pipe and its reader are ready for the first byte.
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, forward);
}

void exit(int status) {
    Logger::flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

}
