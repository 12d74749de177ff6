#include "engine/PrinterTurns.h"

namespace corvane {

namespace {

template <typename Waiters>
QList<TurnRule::Entry> entriesOf(const Waiters& waiters) {
    QList<TurnRule::Entry> entries;
    entries.reserve(qsizetype(waiters.size()));
    for (const auto& waiter : waiters)
        entries.append(waiter.entry);
    return entries;
}

}

PrinterTurns::Place::Place(PrinterTurns& turns, const QString& serial, const HttpClient& client, qint64 bytes)
    : m_line(turns.m_lines[serial]),
      m_waiter(m_line.waiters.insert(m_line.waiters.end(), {.entry = TurnRule::Entry::of(client, bytes)})) {
    if (!m_line.holder)
        m_line.holder = &*m_waiter;
}

PrinterTurns::Place::~Place() {
    const bool hadTurn = hasTurn();
    m_line.waiters.erase(m_waiter);
    if (!hadTurn)
        return;
    m_line.holder = nullptr;
    if (const auto next = TurnRule::next(entriesOf(m_line.waiters))) {
        const Waiter& waiter = *std::next(m_line.waiters.begin(), *next);
        m_line.holder = &waiter;
        waiter.wakeUp.complete({});
    }
}

bool PrinterTurns::hasRoom(const QString& serial, const HttpClient& client, qint64 bytes) const {
    const auto line = m_lines.find(serial);
    return line == m_lines.end() ||
           TurnRule::admits(entriesOf(line->second.waiters), TurnRule::Entry::of(client, bytes));
}

}
