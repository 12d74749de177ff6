/// The printer's end of a session: records the bytes, hands them to the interpreter and applies the faults.
#pragma once

#include "printer-sim/Session.h"
#include "printer-sim/firmware/Interpreter.h"

#include <deque>

namespace corvane::sim {

class PrinterSession final : public Session {
public:
    PrinterSession(Machine& machine, Transport transport, const QString& peer);
    ~PrinterSession() override;
    Q_DISABLE_COPY_MOVE(PrinterSession)

    [[nodiscard]] qsizetype room() const override;
    void write(QByteArrayView bytes) override;
    [[nodiscard]] QByteArray read(qsizetype atMost) override;
    [[nodiscard]] bool hasMoreToSay() const override { return !m_replies.empty(); }
    [[nodiscard]] Link link() const override { return m_link; }
    void close() override;

private:
    struct Reply {
        QByteArray bytes;
        Instant dueAt;
    };

    // With the machine locked.
    void queue(QByteArray reply);
    void hangUp(Link how);
    void finish();

    Machine& m_machine;
    // Stands before m_interpreter, whose constructor takes a reference to it. The machine's list
    // shares it, so the record can outlive the session.
    const std::shared_ptr<SessionRecord> m_record = std::make_shared<SessionRecord>();
    Interpreter m_interpreter;
    std::deque<Reply> m_replies;
    // Counted over the whole session and compared with the resetAfter and closeAfter faults.
    qsizetype m_bytesTaken = 0;
    // Counts replies as queued, after padding and cutting, whether or not they have been read.
    qsizetype m_bytesQueued = 0;
    Instant m_hasRoomAt;
    // close() leaves it up, so replies still queued can be read; only hangUp() changes it.
    Link m_link = Link::up;
};

}
