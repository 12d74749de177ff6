/*
 * Plays the printer's side of one connection on a machine that sessions share. write() records the
 * incoming bytes and feeds them to the interpreter, queue() gives each reply a due time, and
 * read() hands out what is due. The machine's faults are looked up at each of these steps and can
 * slow, silence, alter or cut the exchange. room, write, read and close take the machine's mutex;
 * queue, hangUp and finish rely on its being held already.
 */
#include "printer-sim/firmware/PrinterSession.h"

#include <algorithm>

namespace corvane::sim {

using namespace std::chrono_literals;

namespace {

constexpr auto fillerInterval = 5ms;
constexpr int slowGulpsPerSecond = 50;

Instant now() {
    return Instant::clock::now();
}

}

PrinterSession::PrinterSession(Machine& machine, Transport transport, const QString& peer)
    : m_machine(machine), m_interpreter(machine, transport, *m_record) {
    const std::scoped_lock lock(m_machine.mutex);
    *m_record = {.transport = transport, .peer = peer, .openedAt = now()};
    m_machine.sessions.push_back(m_record);
}

PrinterSession::~PrinterSession() {
    close();
}

qsizetype PrinterSession::room() const {
    const std::scoped_lock lock(m_machine.mutex);
    const Faults& faults = m_machine.faults;
    if (faults.stalled || now() < m_hasRoomAt || now() < m_machine.printsUntil)
        return 0;
    // At 1000 bytes a second this offers 20 at a time. Below 50 the division gives 0, which would
    // stop the sender for good, hence the minimum of 1.
    return faults.bytesPerSecond > 0 ? std::max<qsizetype>(faults.bytesPerSecond / slowGulpsPerSecond, 1) : unlimited;
}

void PrinterSession::write(QByteArrayView bytes) {
    const std::scoped_lock lock(m_machine.mutex);
    if (m_record->closedAt || bytes.isEmpty())
        return;
    const Faults& faults = m_machine.faults;
    const qsizetype limit = std::min(faults.resetAfter.value_or(unlimited), faults.closeAfter.value_or(unlimited));
    // With a limit of 100 and 90 bytes taken, only the first 10 of another 20 count.
    bytes = bytes.first(std::clamp<qsizetype>(limit - m_bytesTaken, 0, bytes.size()));

    m_bytesTaken += bytes.size();
    m_record->received.append(bytes);
    m_record->lastByteAt = now();
    // 500 bytes at 1000 a second close the door for 500000 microseconds; whole seconds would round
    // that to nothing.
    if (faults.bytesPerSecond > 0)
        m_hasRoomAt = now() + std::chrono::microseconds(1s) * bytes.size() / faults.bytesPerSecond;

    // A frozen printer still takes and records bytes, but does not interpret them.
    if (!faults.frozen) {
        for (const QByteArray& reply : m_interpreter.feed(bytes))
            queue(reply);
    }
    if (m_bytesTaken >= limit)
        hangUp(faults.resetAfter == limit ? Link::reset : Link::closed);
}

QByteArray PrinterSession::read(qsizetype atMost) {
    const std::scoped_lock lock(m_machine.mutex);
    QByteArray due;
    // Replies leave in order: one that is not yet due holds back those behind it.
    while (!m_replies.empty() && m_replies.front().dueAt <= now() && due.size() < atMost) {
        QByteArray& bytes = m_replies.front().bytes;
        const qsizetype size = std::min(bytes.size(), atMost - due.size());
        due += bytes.first(size);
        if (bytes.remove(0, size).isEmpty())
            m_replies.pop_front();
    }
    m_record->sent += due;

    if (!due.isEmpty() && m_replies.empty()) {
        // Each time the queue runs empty another filler follows, so the reply has no end.
        if (m_machine.faults.endlessReply)
            m_replies.push_back({"Working...\r\n", now() + fillerInterval});
        else if (m_machine.faults.closesAfterReply)
            hangUp(Link::closed);
    }
    return due;
}

void PrinterSession::close() {
    const std::scoped_lock lock(m_machine.mutex);
    finish();
}

void PrinterSession::queue(QByteArray reply) {
    Faults& faults = m_machine.faults;
    // An endless reply starts with one real reply; read() supplies the rest.
    if (faults.silent || (faults.endlessReply && m_bytesQueued > 0))
        return;
    if (faults.dropsReplies > 0) {
        --faults.dropsReplies;
        return;
    }
    if (faults.padsReplies)
        reply = "\xFF\xFF" + reply + "\xFF\xFF";
    // The allowance covers the whole session, padding included: with 10 allowed and 8 queued, 2
    // bytes are left.
    reply.truncate(faults.cutRepliesAfter.value_or(unlimited) - m_bytesQueued);
    m_bytesQueued += reply.size();
    if (!reply.isEmpty())
        m_replies.push_back({reply, now() + faults.replyDelay});
}

void PrinterSession::hangUp(Link how) {
    // Set before finish(), which then discards the interpreter's last replies.
    m_link = how;
    m_replies.clear();
    finish();
}

void PrinterSession::finish() {
    // The first call wins, so the destructor may follow close() or a hang-up.
    if (m_record->closedAt)
        return;
    m_record->closedAt = now();
    for (const QByteArray& reply : m_interpreter.finish(m_link == Link::up)) {
        if (m_link == Link::up)
            queue(reply);
    }
}

}
