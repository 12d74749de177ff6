/// Removes the queues that the system adds by itself for a USB printer that has one of ours, and hands their place as
/// the default printer and in the print dialog's memory to our queue. The engine and the windowed application may both
/// reap at once; one of two removals then fails, harmlessly. Blocks: for workers, on any thread.
#pragma once

#include "queues/CupsTools.h"

#include <QStringList>

namespace corvane {

class PrintSystem;
class QueueOwnership;

class StrayQueueReaper {
public:
    StrayQueueReaper(CupsTools& tools, PrintSystem& printSystem, const QueueOwnership& ownership, LogSink log)
        : m_tools(tools), m_printSystem(printSystem), m_ownership(ownership), m_log(std::move(log)) {}

    /// The names of the queues that it removed.
    QStringList reap();

private:
    [[nodiscard]] std::optional<QString> newDefault(const QueueList& queues, const QStringList& strays);
    void restoreDefault(const QString& queue, const QStringList& removed);

    CupsTools& m_tools;
    PrintSystem& m_printSystem;
    const QueueOwnership& m_ownership;
    const LogSink m_log;
};

}
