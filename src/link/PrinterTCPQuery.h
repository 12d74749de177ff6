/// The gate through which every request-and-reply exchange with a network printer goes. The printers' firmware hangs
/// when queries overlap or crowd, so an exchange runs under the "net-<ip>" lock, after the cool-down and with the
/// LAN claim, and a frozen printer gets no connection. One for each process, in `Links`. Exchanges block, so call
/// them on a worker; usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "link/LANCoordinator.h"
#include "link/TCP9100.h"
#include "link/TCPTraffic.h"

#include <atomic>
#include <future>
#include <list>
#include <mutex>
#include <optional>

namespace corvane {

class PrinterTCPQuery final : public LANCoordinator::PrinterWitness {
public:
    enum class End {
        closingTag,
        peerClosed,
        firstByteTimeout,
        capReached,
        quiet,
        connectFailed, // Also when the connection broke before the request was out.
        busy,
        refusedFrozen,
        refusedUnanswered,
    };

    /// Whether to ask a printer whose last query went unanswered. For what the user asks for; never for polling.
    enum class Force { no, yes };

    struct Request {
        QString ip;
        quint16 port = TCP9100::port;
        QByteArray payload; // Sent unchanged.
        QString closingTag; // "ALLCONFIG" for "</ALLCONFIG>". Empty when the printer need not reply.
        Force force = Force::no;
        QString serial; // For the transcript, like the note.
        QString note;
        Duration firstByteWait = 10s;
        Duration cap = 26s;
        Duration quiet = 3s;
        Duration lockWait = 30s; // For the lock, and again for the LAN claim.
        Duration linger = 120s;  // How long a reply that was given up on is still taken in, in the background.
        Duration cooldown = TCPTraffic::queryCooldown;
        /// For a reply of one status byte, which may be a NUL: the first byte that is not filler ends it.
        bool endsAtFirstByte = false;
    };

    struct Result {
        QByteArray reply;
        End end = End::connectFailed;
        Duration elapsed{};
        QString error; // A sentence for the user, exactly when the request was not written.

        /// True for a printer that took the request and said nothing, too.
        [[nodiscard]] bool wasWritten() const { return end < End::connectFailed; }
    };

    struct CommandResult : Result {
        QString text; // What the command itself printed; empty for most commands.
    };

    struct Report {
        QString body;
        std::optional<QString> serial;
    };

    /// The configuration query of discovery, whose reply echoes the serial as "SN#: <serial>".
    static constexpr char discoveryProbe[] = "OUT \"<ALLCONFIG>\"\r\n"
                                             "OUT \"SN#: \";GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n"
                                             "ALLCONFIG\r\n"
                                             "OUT \"</ALLCONFIG>\"\r\n"
                                             "!exit\r\n";

    /// The trimmed text of the last complete block of that tag.
    [[nodiscard]] static std::optional<QString> lastEnvelope(const QString& tag, const QByteArray& reply);

    PrinterTCPQuery(Runtime runtime, TCPConnector& connector, PrinterLinkState& state, LANCoordinator& lan,
                    TCPTraffic& traffic);
    ~PrinterTCPQuery();
    Q_DISABLE_COPY_MOVE(PrinterTCPQuery)

    /// Writes the transcript and keeps the printer's unanswered mark.
    [[nodiscard]] Result exchange(const Request& request);

    /// Lines of TSPL go between tags of the gate's own, so that the end of the reply is known; tags within them, such
    /// as those of `PrinterEnvelope::wrap`, stay in `text`. Anything else goes as it is. Print data belongs to
    /// `TCP9100::send`.
    [[nodiscard]] CommandResult command(const QString& ip, const QByteArray& data, Force force, const QString& note);

    /// Nothing when the printer was refused or sent no complete report.
    [[nodiscard]] std::optional<Report> allConfig(const QString& ip, Force force, const QString& note);

    /// The printer's status byte, which it gives at once, printing or not: for the coordinator, while another computer
    /// holds the printer and the caller holds its lock. No cool-down, no claim; a frozen printer is not asked.
    [[nodiscard]] ClaimLedger::PrinterActivity activity(const QString& ip) override;

    /// False while the printer is frozen or in use on this computer. Does not block.
    [[nodiscard]] bool mayProbe(const QString& ip) const;

    /// How many connections of this gate are open. Does not block.
    [[nodiscard]] int openConnections() const { return m_openConnections; }
    /// For quitting: false, and logged, when some are still open after `maxWait`.
    bool waitForOpenConnections(Duration maxWait) const;

private:
    Result guardedExchange(const Request& request);
    Result converse(const Request& request);
    void linger(std::shared_ptr<TCPConnection> connection, Duration duration);
    [[nodiscard]] bool wentUnansweredLately(const QString& ip) const;

    Runtime m_runtime;
    TCPConnector& m_connector;
    PrinterLinkState& m_state;
    LANCoordinator& m_lan;
    TCPTraffic& m_traffic;

    std::atomic<int> m_openConnections = 0;
    std::stop_source m_closing;
    std::mutex m_mutex;
    std::list<std::future<void>> m_lingering;
};

/// The name of the case.
[[nodiscard]] QString toString(PrinterTCPQuery::End end);

}
