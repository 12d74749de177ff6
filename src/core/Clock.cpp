/*
 * Delays, one-shot timers and repeating timers all come down to `after`, which the system clock
 * implements with a single-shot Qt timer. A `Timer` owns the context object of its pending call,
 * so dropping that object cancels the call.
 */
#include "core/Clock.h"

#include "core/Completion.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <thread>

namespace corvane {

QCoro::Task<> Clock::delay(Duration duration) {
    Completion<> elapsed;
    after(duration, currentThreadContext(), [elapsed] { elapsed.complete({}); });
    co_await elapsed.wait();
}

WallTime SystemClock::now() const {
    return std::chrono::system_clock::now();
}

SteadyTime SystemClock::steadyNow() const {
    return std::chrono::steady_clock::now();
}

void SystemClock::sleepFor(Duration duration) {
    std::this_thread::sleep_for(duration);
}

void SystemClock::after(Duration duration, QObject* context, std::function<void()> action) {
    // Rounding up keeps the action from being asked for early: 1.2 ms becomes 2 ms. A negative
    // duration counts as 0.
    const qint64 milliseconds = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    QTimer::singleShot(int(std::clamp<qint64>(milliseconds, 0, std::numeric_limits<int>::max())), Qt::PreciseTimer,
                       context, std::move(action));
}

void Timer::startOnce(Duration delay, std::function<void()> action) {
    m_pending = std::make_unique<QObject>();
    m_clock.after(delay, m_pending.get(), [this, action = std::move(action)] {
        // The action may restart or destroy this timer, so the context leaves it first.
        const auto fired = std::move(m_pending);
        action();
    });
}

void Timer::startRepeating(Duration firstDelay, Duration period, std::function<void()> action) {
    startOnce(firstDelay, [this, period, action = std::move(action)] {
        // The next round is armed before the action runs, so the action can still stop, restart or
        // destroy the timer.
        startRepeating(period, period, action);
        action();
    });
}

}
