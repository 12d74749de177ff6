#include "engine/PrinterTurns.h"

namespace corvane {

PrinterTurns::Place::Place(PrinterTurns& turns, const QString& serial, qint64 bytes)
    : m_line(turns.m_lines[serial]), m_waiter(m_line.insert(m_line.end(), {.bytes = bytes})) {
    m_line.front().wakeUp.complete({});
}

PrinterTurns::Place::~Place() {
    m_line.erase(m_waiter);
    if (!m_line.empty())
        m_line.front().wakeUp.complete({});
}

bool PrinterTurns::hasRoom(const QString& serial, qint64 bytes) const {
    const auto line = m_lines.find(serial);
    if (line == m_lines.end())
        return true;
    for (const Waiter& waiter : line->second)
        bytes += waiter.bytes;
    return line->second.size() < maxWaiters && bytes <= maxBytes;
}

}
