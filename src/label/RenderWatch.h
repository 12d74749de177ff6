/// Tells when the rendering of one document has passed its `RenderBudget` in time. Made by the thread that waits for
/// the renderer's reply, which asks it between its waits; it reads the rendering process's threads each time.
///
/// The bound that matters is the work: a document that would render for ever keeps at least one of the renderer's
/// threads at work for ever, while one that only waits for a busy computer's processors has its threads' times grow
/// no faster than they would on an idle one. The clock's own, longer bound ends a renderer that waits instead.
#pragma once

#include "label/RenderBudget.h"

#include <QHash>

#include <atomic>
#include <optional>

namespace corvane {

class RenderWatch {
public:
    enum class Bound { processorTime, clockTime };

    /// For the document given now to the process `pid`, or to the one that is being started when it is still 0:
    /// then all of that process's time is the document's.
    RenderWatch(const std::atomic<qint64>& pid, const RenderBudget& budget);

    /// The first bound that the rendering has passed, once it has: from then on, always that one.
    [[nodiscard]] std::optional<Bound> passed();

    /// The most time that any one thread has had since `before`; a thread not in `before` began after it.
    [[nodiscard]] static Duration busiestThread(const QHash<qint64, Duration>& before,
                                                const QHash<qint64, Duration>& now);

private:
    const std::atomic<qint64>& m_pid;
    const RenderBudget m_budget;
    const SteadyTime m_clockDeadline;
    SteadyTime m_lookedAt{};
    QHash<qint64, Duration> m_before;
    std::optional<Bound> m_passed;
};

}
