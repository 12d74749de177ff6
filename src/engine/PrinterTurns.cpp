/*
 * Keeps one line of waiters per printer, with at most one holder, and leaves the choice of who
 * goes next to `TurnRule`. Joining, standing aside, giving way and leaving are the moments at
 * which the turn can move.
 */
#include "engine/PrinterTurns.h"

namespace corvane {

namespace {

// Keeps the order of the waiters, so an index from `TurnRule::next` also fits the list.
template <typename Waiters>
QList<TurnRule::Entry> entriesOf(const Waiters& waiters) {
    QList<TurnRule::Entry> entries;
    entries.reserve(qsizetype(waiters.size()));
    for (const auto& waiter : waiters)
        entries.append(waiter.entry);
    return entries;
}

}

void PrinterTurns::Line::handOver() {
    const Waiter* const previous = holder;
    holder = nullptr;
    if (previous) { // It keeps its place, and waits anew for its turn.
        // Both are replaced before the choice, which may fall on this waiter again. A requested
        // stop cannot be withdrawn, so a flow needs a new token from `isWanted` for each turn.
        previous->wakeUp = {};
        previous->wanted = {};
    }
    if (const auto next = TurnRule::next(entriesOf(waiters))) {
        const Waiter& waiter = *std::next(waiters.begin(), *next);
        holder = &waiter;
        waiter.wakeUp.complete({});
    }
}

void PrinterTurns::Line::askHolderToGiveWay() {
    if (!holder)
        return;
    QList<TurnRule::Entry> others;
    for (const Waiter& waiter : waiters) {
        if (&waiter != holder)
            others.append(waiter.entry);
    }
    if (!TurnRule::givesWay(holder->entry, others))
        return;
    if (holder->isAside)
        handOver();
    else
        holder->wanted.request_stop();
}

PrinterTurns::Place::Place(PrinterTurns& turns, const QString& serial, const HttpClient& client, qint64 bytes)
    : m_line(turns.m_lines[serial]),
      m_waiter(m_line.waiters.insert(m_line.waiters.end(), {.entry = TurnRule::Entry::of(client, bytes)})) {
    // A turn gained here shows in `hasTurn`; `wakeUp` is not completed.
    if (!m_line.holder)
        m_line.holder = &*m_waiter;
    else
        m_line.askHolderToGiveWay();
}

PrinterTurns::Place::~Place() {
    const bool hadTurn = hasTurn();
    m_line.waiters.erase(m_waiter);
    if (!hadTurn)
        return;
    // Cleared first, as `handOver` would otherwise write to the erased waiter.
    m_line.holder = nullptr;
    m_line.handOver();
}

void PrinterTurns::Place::giveWay() const {
    if (hasTurn() && m_waiter->wanted.stop_requested())
        m_line.handOver();
}

void PrinterTurns::Place::standAside() const {
    m_waiter->isAside = true;
    if (hasTurn())
        m_line.askHolderToGiveWay();
}

bool PrinterTurns::hasRoom(const QString& serial, const HttpClient& client, qint64 bytes) const {
    const auto line = m_lines.find(serial);
    return line == m_lines.end() ||
           TurnRule::admits(entriesOf(line->second.waiters), TurnRule::Entry::of(client, bytes));
}

}
