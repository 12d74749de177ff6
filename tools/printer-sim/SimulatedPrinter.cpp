/*
 * Gives threads access to one `Machine`, which holds the printer's state, faults, scripts and
 * records. Readers take a copy under the machine's mutex and work on it after letting go, while
 * writers edit in place under the same mutex. Bytes reach the machine through the sessions that
 * `open` makes, and the questions about sessions are all answered from the copies that `sessions`
 * returns.
 */
#include "printer-sim/SimulatedPrinter.h"

#include "printer-sim/firmware/Machine.h"
#include "printer-sim/firmware/PrinterSession.h"

#include <algorithm>

namespace corvane::sim {

namespace {

// The return value is made before the lock is released, so the caller never shares a member with a
// session at work. Qt's lists share their data until one side changes, which keeps the copying
// short.
template <typename Value>
Value copyOf(Machine& machine, Value Machine::*member) {
    const std::scoped_lock lock(machine.mutex);
    return machine.*member;
}

}

SimulatedPrinter::SimulatedPrinter(Identity identity) : m_machine(std::make_unique<Machine>(std::move(identity))) {}

SimulatedPrinter::~SimulatedPrinter() = default;

// Handed out by reference and without the lock, unlike the state; it is valid as long as the
// printer lives.
const Identity& SimulatedPrinter::identity() const {
    return m_machine->identity;
}

std::unique_ptr<Session> SimulatedPrinter::open(Transport transport, const QString& peer) {
    return std::make_unique<PrinterSession>(*m_machine, transport, peer);
}

// Reads only once, and the session ends on return, so a reply that falls due later is not seen.
QByteArray SimulatedPrinter::exchange(QByteArrayView request, Transport transport) {
    const std::unique_ptr<Session> session = open(transport);
    session->write(request);
    return session->read();
}

PrinterState SimulatedPrinter::state() const {
    return copyOf(*m_machine, &Machine::state);
}

// `edit` runs under the lock, so other threads see all of its changes or none, and wait while it
// runs.
void SimulatedPrinter::change(const std::function<void(PrinterState&)>& edit) {
    const std::scoped_lock lock(m_machine->mutex);
    edit(m_machine->state);
}

void SimulatedPrinter::setStatus(const QByteArray& reply) {
    change([&](PrinterState& state) { state.status = reply; });
}

// The end is fetched under the lock but compared outside it; at the very instant of the end the
// printer is back.
bool SimulatedPrinter::isRestarting() const {
    const Instant end = copyOf(*m_machine, &Machine::restartEndsAt);
    return Instant::clock::now() < end;
}

void SimulatedPrinter::setFaults(Faults faults) {
    const std::scoped_lock lock(m_machine->mutex);
    m_machine->faults = std::move(faults);
}

Faults SimulatedPrinter::faults() const {
    return copyOf(*m_machine, &Machine::faults);
}

void SimulatedPrinter::script(const QByteArray& prefix, ScriptedReply reply) {
    const std::scoped_lock lock(m_machine->mutex);
    m_machine->scripts.push_back({prefix, std::move(reply)});
}

void SimulatedPrinter::clearScripts() {
    const std::scoped_lock lock(m_machine->mutex);
    m_machine->scripts.clear();
}

// The machine holds pointers to its records, so the records themselves are copied here. With
// copied pointers, a caller could read a record while an open session changes it.
QList<SessionRecord> SimulatedPrinter::sessions() const {
    const std::scoped_lock lock(m_machine->mutex);
    QList<SessionRecord> records;
    for (const auto& record : m_machine->sessions)
        records.append(*record);
    return records;
}

QList<SessionRecord> SimulatedPrinter::exchanges() const {
    QList<SessionRecord> records = sessions();
    records.removeIf([](const SessionRecord& record) { return record.received.isEmpty(); });
    return records;
}

// Comparing neighbours is enough because the records are in order of opening: a session that
// reaches into any later one also reaches into the next. One open from 0 to 5 overlaps one opened
// at 3, but not one opened at 5. A session that is still open overlaps whatever follows it.
bool SimulatedPrinter::exchangesOverlapped() const {
    QList<SessionRecord> records = exchanges();
    records.removeIf([](const SessionRecord& record) { return !record.isWork(); });
    return std::ranges::adjacent_find(records, [](const SessionRecord& earlier, const SessionRecord& later) {
               return !earlier.closedAt || *earlier.closedAt > later.openedAt;
           }) != records.end();
}

// Joined in order of opening, so the bytes of sessions that ran side by side are not interleaved
// as they came.
QByteArray SimulatedPrinter::received() const {
    QByteArray bytes;
    for (const SessionRecord& record : sessions())
        bytes += record.received;
    return bytes;
}

QByteArrayList SimulatedPrinter::commands() const {
    return copyOf(*m_machine, &Machine::commands);
}

// An empty prefix counts every command.
int SimulatedPrinter::count(const QByteArray& prefix) const {
    return int(
        std::ranges::count_if(commands(), [&](const QByteArray& command) { return command.startsWith(prefix); }));
}

QList<Label> SimulatedPrinter::labels() const {
    return copyOf(*m_machine, &Machine::labels);
}

int SimulatedPrinter::labelCount() const {
    const std::scoped_lock lock(m_machine->mutex);
    return int(m_machine->labels.size());
}

QList<Sheet> SimulatedPrinter::sheets() const {
    return copyOf(*m_machine, &Machine::sheets);
}

QByteArrayList SimulatedPrinter::firmwareImages() const {
    return copyOf(*m_machine, &Machine::firmwareImages);
}

QByteArrayList SimulatedPrinter::storedGraphics() const {
    return copyOf(*m_machine, &Machine::storedGraphics).keys();
}

bool SimulatedPrinter::awaitsImageBytes() const {
    return !copyOf(*m_machine, &Machine::unfinishedImage).isEmpty();
}

QStringList SimulatedPrinter::errors() const {
    return copyOf(*m_machine, &Machine::errors);
}

double SimulatedPrinter::paperMovedInches() const {
    return copyOf(*m_machine, &Machine::paperMovedInches);
}

std::chrono::milliseconds SimulatedPrinter::workTime() const {
    return copyOf(*m_machine, &Machine::workTime);
}

// Stored graphics, scripts and an unfinished image stay too, since they are not records of the
// past.
void SimulatedPrinter::forget() {
    const std::scoped_lock lock(m_machine->mutex);
    std::erase_if(m_machine->sessions, [](const auto& record) { return record->closedAt.has_value(); });
    // Sessions that are still open keep their records, emptied of bytes. They are missing from
    // `exchanges` until the host sends more.
    for (const auto& record : m_machine->sessions) {
        record->received.clear();
        record->sent.clear();
    }
    m_machine->commands.clear();
    m_machine->labels.clear();
    m_machine->sheets.clear();
    m_machine->firmwareImages.clear();
    m_machine->errors.clear();
    m_machine->paperMovedInches = 0;
    m_machine->workTime = {};
}

}
