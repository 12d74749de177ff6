#include "link/TCP9100.h"

#include "core/Compose.h"
#include "link/CrossProcessLock.h"
#include "link/PrinterLinkState.h"
#include "link/TCPTransfer.h"

namespace corvane {

namespace {

using End = TCP9100::SendResult::End;

constexpr qsizetype largestReply = 65536;
// Short, so that a fast printer does not run dry while the next label waits for it.
constexpr Duration readerSlice = 10ms;
constexpr char closedEarlyText[] = "the printer closed the connection";
constexpr char unreadText[] = "the printer took the data but did not read it to the end";

/// One block of data on its way over an open connection.
class Sending {
public:
    Sending(TCPConnection& connection, Clock& clock, const TCP9100::SendOptions& options)
        : m_connection(connection), m_clock(clock), m_options(options) {}

    TCP9100::SendResult run(const PrintData& data) {
        const PacedTransfer& transfer = m_options.transfer;
        qsizetype offset = 0;
        const auto failedAt = [&](qsizetype at) {
            return brokenOff(compose("send() failed at byte {}/{}: {}", at, data.size, m_error));
        };

        for (qsizetype index = 0; index < data.pieceCount; ++index) {
            if (index > 0 && !awaitsReader(data))
                return failedAt(offset - std::clamp<qsizetype>(m_connection.unacknowledgedBytes(), 0, offset));
            if (data.endsAt(index))
                break;
            const QByteArray piece = data.piece(index);
            const qsizetype sent =
                transfer.writeChunks(m_clock, piece, [this](auto chunk) { return isStillOpen() && write(chunk); });
            offset += sent;
            if (sent < piece.size())
                return failedAt(offset);
        }
        if (!write(transfer.trailer))
            return brokenOff("send() failed writing trailer: " + m_error);
        dwell();
        if (!isConfirmed()) {
            const qsizetype missing = m_connection.unacknowledgedBytes() - transfer.trailer.size();
            return failedAt(offset - std::clamp<qsizetype>(missing, 0, offset));
        }
        return {.end = End::delivered, .reply = m_reply};
    }

private:
    /// Whether the next piece goes is asked only once the printer has read nearly all that went before: asked as soon
    /// as the last was written, a stop would find the sockets and the printer's own buffer holding labels that were
    /// still to come, and they would all print. False: the connection ended or stalled, or the send was broken off.
    bool awaitsReader(const PrintData& data) {
        const qsizetype limit = m_options.aheadBetweenPieces;
        if (!data.endsBefore || limit <= 0)
            return true;
        qsizetype unread = m_connection.unreadBytes();
        for (Deadline stalled(m_clock, m_options.stallTimeout); unread > limit && !m_connection.isReaderCaughtUp();) {
            if (m_options.stop.stop_requested()) {
                m_error = TCPTransfer::cancelledText;
                return false;
            }
            if (read(readerSlice).isOver || stalled.hasPassed()) {
                m_error = TCPTransfer::stalledText;
                return false;
            }
            if (const qsizetype now = m_connection.unreadBytes(); now < std::exchange(unread, now))
                stalled = Deadline(m_clock, m_options.stallTimeout);
        }
        return true;
    }

    [[nodiscard]] TCP9100::SendResult brokenOff(const QString& error) const {
        return {.end = End::brokenOff, .error = error, .reply = m_reply};
    }

    bool write(QByteArrayView bytes) {
        const Outcome outcome =
            TCPTransfer::writeAll(m_connection, m_clock, bytes, m_options.stallTimeout, m_options.stop);
        m_error = outcome.text;
        return outcome.ok;
    }

    /// A printer that has closed its side may go on acknowledging bytes that it throws away.
    bool isStillOpen() {
        const TCPConnection::Received received = read(0s);
        m_error = received.error.isEmpty() ? closedEarlyText : received.error;
        return !received.isOver;
    }

    TCPConnection::Received read(Duration timeout = TCPTransfer::waitSlice) {
        TCPConnection::Received received = m_connection.read(timeout);
        if (!received.bytes.isEmpty() && m_options.transfer.onDwellByte)
            m_options.transfer.onDwellByte(received.bytes);
        if (m_reply.size() < largestReply)
            m_reply += received.bytes;
        return received;
    }

    void dwell() {
        for (const Deadline end(m_clock, m_options.transfer.postWriteDwell); !end.hasPassed();) {
            if (read().isOver)
                return;
        }
    }

    /// A write that succeeds has only reached this computer's buffer, and an acknowledgement only the printer's
    /// network module: a printer that is switched off, or jams, with the job in that buffer prints none of it. The
    /// printer has read the job once it closes in good order, since it reads the end of the connection last; while the
    /// bytes sit unread it is given as long as a printer may take no data. Only a printer that is about to restart may
    /// drop the connection once it has acknowledged every byte, and it is not waited for long.
    bool isConfirmed() {
        m_connection.shutDownSending();
        qsizetype outstanding = -1;
        Deadline end(m_clock, {});
        while (true) {
            const TCPConnection::Received received = read();
            if (const qsizetype now = m_connection.unacknowledgedBytes(); now != std::exchange(outstanding, now))
                end = Deadline(m_clock, now == 0 && m_options.printerRestarts ? 1s : m_options.stallTimeout);

            if (received.isOver) {
                m_error = received.error.isEmpty() ? closedEarlyText : received.error;
                return m_options.printerRestarts ? outstanding <= m_options.transfer.trailer.size()
                                                 : outstanding == 0 && received.error.isEmpty();
            }
            if (const bool isCancelled = m_options.stop.stop_requested(); isCancelled || end.hasPassed()) {
                const char* const unconfirmed = outstanding == 0 ? unreadText : TCPTransfer::stalledText;
                m_error = isCancelled ? TCPTransfer::cancelledText : unconfirmed;
                return m_options.printerRestarts && outstanding == 0;
            }
        }
    }

    TCPConnection& m_connection;
    Clock& m_clock;
    const TCP9100::SendOptions& m_options;
    QByteArray m_reply;
    QString m_error;
};

}

TCP9100::SendResult TCP9100::send(const QString& ip, const QByteArray& data, const SendOptions& options) {
    return sendPieces(ip, PrintData::of(data), options);
}

TCP9100::SendResult TCP9100::sendPieces(const QString& ip, const PrintData& data, const SendOptions& options) {
    const SendResult frozen{.end = End::refusedFrozen, .error = TCPTransfer::frozenText(ip)};
    if (m_state.isFrozenUnasked(ip))
        return frozen;
    const auto lock = CrossProcessLock::acquire(m_runtime, TCPTransfer::lockKey(ip), options.lockWait);
    const LANCoordinator::Claim claim = lock ? m_lan.claim(ip, options.lockWait) : nullptr;
    if (!claim)
        return {.end = End::busy, .error = TCPTransfer::busyText(ip)};
    // It may have frozen while we waited; and only now, with nobody else at the printer, may it be asked.
    if (m_state.isFrozenOnceAsked(ip))
        return frozen;
    if (const std::optional<QString> refusal = options.refusal ? options.refusal() : std::nullopt)
        return {.end = End::busy, .error = *refusal};

    const auto [connection, error] = m_connector.connect({.ip = ip,
                                                          .port = options.port,
                                                          .timeout = TCPTransfer::connectTimeout,
                                                          .sendBufferSize = options.sendBufferSize});
    if (!connection)
        return {.end = End::connectFailed, .error = error};
    if (options.confirmPeer) {
        if (std::optional<QString> refusal = options.confirmPeer())
            return {.end = End::refusedPeer, .error = std::move(*refusal)};
    }

    SendResult result = Sending(*connection, m_runtime.clock, options).run(data);
    if (!result.isDelivered())
        TCPTransfer::finishGracefully(*connection, m_runtime.clock, 1s, options.stop);
    return result;
}

TCP9100::Probe TCP9100::probePrinter(const QString& ip, Duration timeout) {
    if (m_state.isFrozenUnasked(ip))
        return Probe::frozen;
    const auto lock = CrossProcessLock::acquire(m_runtime, TCPTransfer::lockKey(ip), 0s);
    if (!lock || m_lan.isClaimedByPeer(ip))
        return Probe::inUse;
    if (m_state.isFrozenOnceAsked(ip))
        return Probe::frozen;
    return isListening(ip, port, timeout) ? Probe::listening : Probe::notListening;
}

bool TCP9100::isListening(const QString& ip, quint16 portNumber, Duration timeout) {
    return m_connector.connect({.ip = ip, .port = portNumber, .timeout = timeout}).connection != nullptr;
}

bool TCP9100::portIsAnswering(quint16 portNumber) {
    return isListening("127.0.0.1", portNumber, 300ms);
}

}
