/*
 * Watches one rendering against two bounds, the work of its busiest thread and the clock. The
 * constructor notes the thread times of a running process and fixes the clock's deadline; `passed`
 * then compares against both and keeps the first bound it finds.
 */
#include "label/RenderWatch.h"

#include "platform/ThreadTimes.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr Duration lookEvery = 100ms;

}

RenderWatch::RenderWatch(const std::atomic<qint64>& pid, const RenderBudget& budget)
    : m_pid(pid), m_budget(budget), m_clockDeadline(std::chrono::steady_clock::now() + budget.clockTime) {
    if (const qint64 started = m_pid.load(); started > 0)
        m_before = ThreadTimes::of(started);
}

std::optional<RenderWatch::Bound> RenderWatch::passed() {
    const SteadyTime now = std::chrono::steady_clock::now();
    // Often enough for a bound of seconds; a large reply is read in many pieces, each of which asks.
    if (m_passed || now - m_lookedAt < lookEvery)
        return m_passed;
    m_lookedAt = now;
    // The process is looked up anew, as it may have started since. When both bounds are over, the
    // processor's is the one reported.
    if (const qint64 pid = m_pid.load(); pid > 0 && busiestThread(m_before, ThreadTimes::of(pid)) >= m_budget.time)
        m_passed = Bound::processorTime;
    else if (now >= m_clockDeadline)
        m_passed = Bound::clockTime;
    return m_passed;
}

Duration RenderWatch::busiestThread(const QHash<qint64, Duration>& before, const QHash<qint64, Duration>& now) {
    Duration busiest{};
    // With 10 s before and 25 s now for one thread, and 12 s for a new one, the result is 15 s,
    // not the sum of 27 s.
    for (auto thread = now.begin(); thread != now.end(); ++thread)
        busiest = std::max(busiest, thread.value() - before.value(thread.key()));
    return busiest;
}

}
