/*
 * Provides a clock that tests move by hand and one that runs real time faster. The first keeps its
 * alarms sorted by the moment they are due; wall and steady time both derive from the same elapsed
 * time, so they move together. The second scales what it reads up and what it waits down by the
 * same factor.
 */
#include "kit/TestClocks.h"

#include "kit/Await.h"

#include <QThread>

namespace corvane::test {

Duration ManualClock::elapsed() const {
    const std::scoped_lock lock(m_mutex);
    return m_elapsed;
}

WallTime ManualClock::now() const {
    return m_start + elapsed();
}

SteadyTime ManualClock::steadyNow() const {
    return SteadyTime(24h) + elapsed();
}

void ManualClock::sleepFor(Duration duration) {
    const std::scoped_lock lock(m_mutex);
    // A negative duration counts as zero, so the time never runs backwards.
    m_elapsed += std::max(duration, Duration{});
}

void ManualClock::after(Duration duration, QObject* context, std::function<void()> action) {
    const std::scoped_lock lock(m_mutex);
    // Alarms due at the same moment fire in the order they were set.
    m_alarms.emplace(m_elapsed + duration, Alarm{context, std::move(action)});
}

void ManualClock::advance(Duration duration) {
    // Fixed before anything fires, as an action may itself sleep and move the time on.
    const Duration target = elapsed() + duration;
    do {
        // Before each alarm, so that work under way can still set a timer that falls before
        // `target`.
        settle();
    } while (fireNext(target));
    sleepFor(target - elapsed());
}

bool ManualClock::advanceToNextTimer() {
    return fireNext(Duration::max());
}

bool ManualClock::fireNext(Duration latest) {
    std::unique_lock lock(m_mutex);
    std::erase_if(m_alarms, [](const auto& entry) { return entry.second.context.isNull(); });
    if (m_alarms.empty() || m_alarms.begin()->first > latest)
        return false;
    const auto next = m_alarms.extract(m_alarms.begin());
    // An alarm due at 5 s when a sleep has already led to 8 s fires at 8 s.
    m_elapsed = std::max(m_elapsed, next.key());
    // The action may read this clock or set a new alarm, which takes the same mutex.
    lock.unlock();

    const Alarm& alarm = next.mapped();
    if (alarm.context->thread() == QThread::currentThread())
        alarm.action();
    else
        QMetaObject::invokeMethod(alarm.context, alarm.action, Qt::QueuedConnection);
    return true;
}

WallTime FastClock::now() const {
    return m_wallStart + (steadyNow() - m_steadyStart);
}

SteadyTime FastClock::steadyNow() const {
    // At speed 10, one real second after the start reads as ten.
    return m_steadyStart + (SystemClock::steadyNow() - m_steadyStart) * m_speed;
}

void FastClock::sleepFor(Duration duration) {
    SystemClock::sleepFor(duration / m_speed);
}

void FastClock::after(Duration duration, QObject* context, std::function<void()> action) {
    SystemClock::after(duration / m_speed, context, std::move(action));
}

}
