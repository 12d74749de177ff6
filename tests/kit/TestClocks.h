/// Clocks for tests that must not sleep through the product's waits.
#pragma once

#include "core/Clock.h"

#include <QPointer>

#include <map>
#include <mutex>

namespace corvane::test {

/// Stands still until it is advanced or someone sleeps on it. For logic whose neighbours are all fakes.
class ManualClock final : public Clock {
public:
    [[nodiscard]] WallTime now() const override;
    [[nodiscard]] SteadyTime steadyNow() const override;

    /// Moves the time on and returns at once. Timers that this passes fire at the next `advance`.
    void sleepFor(Duration duration) override;
    void after(Duration duration, QObject* context, std::function<void()> action) override;

    /// Moves the time on, firing each timer at its moment and letting what it starts come to rest. Main thread only.
    void advance(Duration duration);

    /// Moves on to the next timer and fires it; false when there is none.
    bool advanceToNextTimer();

private:
    struct Alarm {
        QPointer<QObject> context;
        std::function<void()> action;
    };

    [[nodiscard]] Duration elapsed() const;
    bool fireNext(Duration latest);

    mutable std::mutex m_mutex;
    const WallTime m_start = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    Duration m_elapsed{};
    std::multimap<Duration, Alarm> m_alarms;
};

/// Real time, `speed` times as fast. For tests in which real sockets, tools or D-Bus take part: choose a speed at
/// which the shortest time-out that must not expire still leaves a busy machine room.
class FastClock final : public SystemClock {
public:
    explicit FastClock(int speed) : m_speed(speed) {}

    [[nodiscard]] WallTime now() const override;
    [[nodiscard]] SteadyTime steadyNow() const override;
    void sleepFor(Duration duration) override;
    void after(Duration duration, QObject* context, std::function<void()> action) override;

private:
    const int m_speed;
    const WallTime m_wallStart = std::chrono::system_clock::now();
    const SteadyTime m_steadyStart = std::chrono::steady_clock::now();
};

}
