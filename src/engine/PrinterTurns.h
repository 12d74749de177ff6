/// Lets the flows that want one printer go one at a time: print jobs and what the relay sends. This computer's jobs
/// go ahead of other computers' waiting jobs, and otherwise each goes in the order in which it asked (`TurnRule`).
/// Another computer's job under way lets this computer's go between its labels, and while it prepares them. Printers
/// do not wait for each other. Owned by the engine's front door and shared by its services; main thread, except for
/// the token of `isWanted`, which a worker may watch.
#pragma once

#include "core/Clock.h"
#include "core/Completion.h"
#include "engine/TurnRule.h"

#include <QCoroTask>
#include <QString>

#include <list>
#include <map>
#include <stop_token>

namespace corvane {

class PrinterTurns {
    struct Waiter {
        TurnRule::Entry entry;
        mutable Completion<> wakeUp;
        mutable std::stop_source wanted; // Asked of the holder when another should go before its next label.
        mutable bool isAside = false;    // Its flow leaves the printer alone for now.
    };
    struct Line {
        std::list<Waiter> waiters; // In the order in which they joined.
        const Waiter* holder = nullptr;

        /// Gives the turn to whoever the rule names next, and lets the holder, which keeps its place, wait anew.
        void handOver();
        /// When the holder should let another go, asks it; one that stands aside lets it go at once.
        void askHolderToGiveWay();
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

        /// Requested, while this flow has the turn, once another in the line should go before its next label.
        [[nodiscard]] std::stop_token isWanted() const { return m_waiter->wanted.get_token(); }
        /// After a label, when `isWanted`: lets the other go and keeps this place. `wait` then ends when the turn
        /// is this flow's again.
        void giveWay() const;
        /// While this flow prepares its labels and leaves the printer alone, another that should go before it goes at
        /// once; `comeBack` ends it, and `wait` then ends when the turn is this flow's again.
        void standAside() const;
        void comeBack() const { m_waiter->isAside = false; }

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
