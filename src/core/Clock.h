/// The source of time. Everything that reads the time, waits or repeats takes one, so that tests can run a
/// cool-down in no time. Usable from any thread.
#pragma once

#include "core/Time.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>

namespace corvane {

class Clock {
public:
    virtual ~Clock() = default;

    [[nodiscard]] virtual WallTime now() const = 0;
    [[nodiscard]] virtual SteadyTime steadyNow() const = 0;

    /// Blocks the calling thread: for workers only.
    virtual void sleepFor(Duration duration) = 0;

    /// Calls `action` once, later, on the thread of `context`, unless `context` has been destroyed by then.
    virtual void after(Duration duration, QObject* context, std::function<void()> action) = 0;

    /// Suspends a flow. The calling thread needs an event loop.
    QCoro::Task<> delay(Duration duration);
};

class SystemClock : public Clock {
public:
    [[nodiscard]] WallTime now() const override;
    [[nodiscard]] SteadyTime steadyNow() const override;
    void sleepFor(Duration duration) override;
    void after(Duration duration, QObject* context, std::function<void()> action) override;
};

/// The moment at which a bounded wait ends.
class Deadline {
public:
    Deadline(const Clock& clock, Duration timeout) : m_clock(&clock), m_end(clock.steadyNow() + timeout) {}

    [[nodiscard]] bool hasPassed() const { return m_clock->steadyNow() >= m_end; }
    [[nodiscard]] Duration remaining() const { return std::max<Duration>(m_end - m_clock->steadyNow(), {}); }

private:
    const Clock* m_clock;
    SteadyTime m_end;
};

/// A timer that can be restarted and that stops when it is destroyed. It belongs to the thread that starts it.
class Timer {
public:
    explicit Timer(Clock& clock) : m_clock(clock) {}
    Q_DISABLE_COPY_MOVE(Timer)

    void startOnce(Duration delay, std::function<void()> action);
    void startRepeating(Duration firstDelay, Duration period, std::function<void()> action);
    void stop() { m_pending.reset(); }
    [[nodiscard]] bool isActive() const { return m_pending != nullptr; }

private:
    Clock& m_clock;
    std::unique_ptr<QObject> m_pending;
};

}
