/// Lets the flows that want one printer go one at a time: print jobs and what the relay sends. This computer's jobs
/// go ahead of other computers' waiting jobs, and otherwise each goes in the order in which it asked (`TurnRule`).
/// Printers do not wait for each other. Owned by the engine's front door and shared by its services; main thread.
#pragma once

#include "core/Clock.h"
#include "core/Completion.h"
#include "engine/TurnRule.h"

#include <QCoroTask>
#include <QString>

#include <list>
#include <map>

namespace corvane {

class PrinterTurns {
    struct Waiter {
        TurnRule::Entry entry;
        Completion<> wakeUp;
    };
    struct Line {
        std::list<Waiter> waiters; // In the order in which they joined.
        const Waiter* holder = nullptr;
    };

public:
    /// A place in a printer's line, given up when this ends.
    class Place {
    public:
        /// `bytes` is what the flow holds while it waits.
        Place(PrinterTurns& turns, const QString& serial, const HttpClient& client, qint64 bytes);
        ~Place();
        Q_DISABLE_COPY_MOVE(Place)

        /// Whether the printer is this flow's now; it stays so until the place is given up.
        [[nodiscard]] bool hasTurn() const { return m_line.holder == &*m_waiter; }

        /// Ends when the place has the turn, or has been interrupted.
        [[nodiscard]] QCoro::Task<Done> wait() const { return m_waiter->wakeUp.wait(); }
        /// The same, or when the time-out passes first.
        [[nodiscard]] QCoro::Task<std::optional<Done>> wait(Clock& clock, Duration timeout) const {
            return m_waiter->wakeUp.wait(clock, timeout);
        }
        void interrupt() const { m_waiter->wakeUp.complete({}); }

    private:
        Line& m_line;
        std::list<Waiter>::iterator m_waiter;
    };

    /// Whether a flow of that client, holding `bytes`, may take a place in the printer's line now.
    [[nodiscard]] bool hasRoom(const QString& serial, const HttpClient& client, qint64 bytes) const;

private:
    std::map<QString, Line> m_lines;
};

}
