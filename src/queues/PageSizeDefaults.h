/// Keeps the default page size of engine queues useful: one that CUPS can match, and the one printed last.
/// Blocks: for workers, on any thread.
#pragma once

#include "core/Clock.h"

#include <QSizeF>
#include <QString>

namespace corvane {

class CupsTools;
class PrintSystem;
class QueueOwnership;

class PageSizeDefaults {
public:
    /// How long the last size printed waits for its queue to have no job under way.
    static constexpr Duration idleWait = 30s;

    PageSizeDefaults(Clock& clock, CupsTools& tools, const PrintSystem& printSystem, const QueueOwnership& ownership)
        : m_clock(clock), m_tools(tools), m_printSystem(printSystem), m_ownership(ownership) {}

    /// See `defaultPageSizeFix`.
    void fixDefaultPageSize(const QString& queue);
    void fixAllEngineQueueDefaults();

    /// Makes the size of a page that was printed the default of every queue for that `queueKey`, once the queue has no
    /// job under way: CUPS prints a job once more when its queue's PPD is replaced under it.
    void rememberLastPageSize(const QString& key, QSizeF points);

private:
    void rememberFor(const QString& queue, QSizeF points);
    [[nodiscard]] bool waitUntilIdle(const QString& queue);

    Clock& m_clock;
    CupsTools& m_tools;
    const PrintSystem& m_printSystem;
    const QueueOwnership& m_ownership;
};

}
