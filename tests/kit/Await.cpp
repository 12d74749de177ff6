#include "kit/Await.h"

#include "core/Workers.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <thread>

#include <gtest/gtest.h>

namespace corvane::test {

namespace {

/// Whether there was anything to process.
bool processEvents() {
    const bool processed = QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return processed;
}

bool isAtRest() {
    // In this order: a worker posts its result before it counts as finished.
    const bool workersAreIdle = Workers::waitForIdle(1ms);
    return !processEvents() && workersAreIdle;
}

bool repeatUntil(const std::function<bool()>& condition, Duration timeout, const std::function<void()>& step) {
    const SystemClock clock;
    const Deadline deadline(clock, timeout);
    while (!condition()) {
        if (deadline.hasPassed())
            return false;
        step();
    }
    return true;
}

}

bool eventually(const std::function<bool()>& condition, Duration timeout) {
    // The longer it takes, the less often we ask: a condition may run a tool.
    const SystemClock clock;
    const SteadyTime start = clock.steadyNow();
    return repeatUntil(condition, timeout, [&] {
        const Deadline pause(clock, std::min<Duration>((clock.steadyNow() - start) / 10, 200ms));
        do {
            if (!processEvents())
                std::this_thread::sleep_for(1ms);
        } while (!pause.hasPassed());
    });
}

bool eventually(ManualClock& clock, const std::function<bool()>& condition) {
    return repeatUntil(condition, patience, [&] {
        if (isAtRest() && !condition() && !clock.advanceToNextTimer())
            std::this_thread::sleep_for(1ms);
    });
}

void settle() {
    EXPECT_TRUE(repeatUntil(isAtRest, patience, [] {})) << "workers or events never came to rest";
}

}
