/// Lets the flows that want one printer go one at a time, in the order in which they asked. Printers do not wait for
/// each other. Main thread.
#pragma once

#include "core/Completion.h"

#include <QCoroTask>
#include <QString>

#include <list>
#include <map>

namespace corvane {

class PrinterTurns {
    struct Waiter {
        qint64 bytes = 0;
        Completion<> wakeUp;
    };
    using Line = std::list<Waiter>;

public:
    // Without these, the jobs that pile up for one stalled printer would take the listener's room from all the others.
    static constexpr std::size_t maxWaiters = 128;
    static constexpr qint64 maxBytes = 64'000'000;

    /// A place in a printer's line, given up when this ends.
    class Place {
    public:
        /// `bytes` is what the flow holds while it waits.
        Place(PrinterTurns& turns, const QString& serial, qint64 bytes);
        ~Place();
        Q_DISABLE_COPY_MOVE(Place)

        [[nodiscard]] bool isFirst() const { return m_waiter == m_line.begin(); }

        /// Ends when the place is the first, or has been interrupted.
        [[nodiscard]] QCoro::Task<Done> wait() const { return m_waiter->wakeUp.wait(); }
        void interrupt() const { m_waiter->wakeUp.complete({}); }

    private:
        Line& m_line;
        Line::iterator m_waiter;
    };

    [[nodiscard]] bool hasRoom(const QString& serial, qint64 bytes) const;

private:
    std::map<QString, Line> m_lines;
};

}
