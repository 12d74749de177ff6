/// Keeps the default page size of engine queues useful: one that CUPS can match, and the one printed last.
/// Blocks: for workers, on any thread.
#pragma once

#include <QSizeF>
#include <QString>

namespace corvane {

class CupsTools;
class PrintSystem;
class QueueOwnership;

class PageSizeDefaults {
public:
    PageSizeDefaults(CupsTools& tools, const PrintSystem& printSystem, const QueueOwnership& ownership)
        : m_tools(tools), m_printSystem(printSystem), m_ownership(ownership) {}

    /// See `defaultPageSizeFix`.
    void fixDefaultPageSize(const QString& queue);
    void fixAllEngineQueueDefaults();

    /// Makes the size of a page that was printed the default of every queue for that `queueKey`.
    void rememberLastPageSize(const QString& key, QSizeF points);

private:
    void rememberFor(const QString& queue, QSizeF points);

    CupsTools& m_tools;
    const PrintSystem& m_printSystem;
    const QueueOwnership& m_ownership;
};

}
