/// A network printer's raw port: sending bytes unchanged, and asking whether something listens. For a request that
/// expects a reply see `PrinterTCPQuery`. One for each process, in `Links`. Every operation blocks, so call it on a
/// worker; usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "link/PacedTransfer.h"
#include "link/PrintData.h"
#include "link/TCPConnector.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace corvane {

class LANCoordinator;
class PrinterLinkState;

class TCP9100 {
public:
    static constexpr quint16 port = 9100;

    struct SendOptions {
        quint16 port = TCP9100::port;
        Duration lockWait = 20s;     // For the "net-<ip>" lock, and again for the LAN claim.
        Duration stallTimeout = 60s; // How long the printer may take no data, while its roll is changed, say.
        PacedTransfer transfer{.chunkSize = 65536};
        int sendBufferSize = 0; // A small one makes the progress follow the printer. Zero: the system's.
        // For data that may end before a piece: how much of what went before may be on its way still, in the sockets
        // and unread at the printer, when it is asked whether the next goes. Zero: it is asked as soon as the last is
        // written.
        qsizetype aheadBetweenPieces = 0;
        bool printerRestarts = false; // It may then drop the connection once it has confirmed every byte.
        std::stop_token stop;         // Breaks the send off.
        // Asked once the printer's lock and claim are held, before it is connected to: a reason ends the send as busy,
        // with nothing sent. For what may have changed while the send waited its turn.
        std::function<std::optional<QString>()> refusal;
        /// Asked once connected, before the first byte: a reason not to send to whatever answered, or nothing.
        std::function<std::optional<QString>()> confirmPeer;
    };

    struct SendResult {
        enum class End { delivered, refusedFrozen, busy, connectFailed, refusedPeer, brokenOff };

        End end = End::connectFailed;
        QString error;    // What went wrong, for the user: "send() failed at byte 4096/90000: Broken pipe".
        QByteArray reply; // The start of whatever the printer said meanwhile.

        [[nodiscard]] bool isDelivered() const { return end == End::delivered; }
    };

    enum class Probe { listening, notListening, frozen, inUse };

    TCP9100(Runtime runtime, TCPConnector& connector, PrinterLinkState& state, LANCoordinator& lan)
        : m_runtime(runtime), m_connector(connector), m_state(state), m_lan(lan) {}

    /// Sends `data` byte for byte under the printer's lock and LAN claim; a frozen printer gets no connection.
    /// Delivered means that the printer confirmed every byte and did not reset the connection. Callers write the
    /// transcript.
    [[nodiscard]] SendResult send(const QString& ip, const QByteArray& data, const SendOptions& options);

    /// The same, over one connection. The pacing and its progress reports start anew with each piece.
    [[nodiscard]] SendResult sendPieces(const QString& ip, const PrintData& data, const SendOptions& options);

    /// Whether a printer accepts connections. One that is frozen, or in use by any process or peer, is left alone.
    [[nodiscard]] Probe probePrinter(const QString& ip, Duration timeout);

    /// Connects and hangs up, with no lock: for what is not a printer, such as another computer's engine.
    [[nodiscard]] bool isListening(const QString& ip, quint16 portNumber, Duration timeout);

    /// Whether something on this computer, such as the print engine, listens on that port.
    [[nodiscard]] bool portIsAnswering(quint16 portNumber);

private:
    Runtime m_runtime;
    TCPConnector& m_connector;
    PrinterLinkState& m_state;
    LANCoordinator& m_lan;
};

}
