/// Takes turns at network printers with the other Corvane processes of the LAN, and shares with them which printers
/// are frozen. One for each process, in `Links`; usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "link/ClaimLedger.h"
#include "link/DatagramChannel.h"
#include "link/LANMessage.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace corvane {

class LANCoordinator {
public:
    /// Keeps a printer that has answered discovery on this computer lately from being frozen on a peer's word.
    class PeerFreezeGuard {
    public:
        explicit PeerFreezeGuard(Runtime runtime) : m_runtime(runtime) {}

        void noteReply(const QString& ip, WallTime at);
        [[nodiscard]] bool hasAnsweredLately(const QString& ip) const;

    private:
        Runtime m_runtime;
    };

    /// Told, on the channel's thread, what peers say about printers, and from which address.
    class FreezeListener {
    public:
        virtual void peerFroze(const QString& ip, const QString& name, IPv4Address from) = 0;
        virtual void peerCleared(const QString& ip) = 0;

    protected:
        ~FreezeListener() = default;
    };

    /// Asks a printer whether it is at work, while another computer holds it; the caller holds the printer's lock.
    class PrinterWitness {
    public:
        [[nodiscard]] virtual ClaimLedger::PrinterActivity activity(const QString& ip) = 0;

    protected:
        ~PrinterWitness() = default;
    };

    /// The claim is released when the last copy ends, which must be before the coordinator does.
    using Claim = std::shared_ptr<void>;

    LANCoordinator(Runtime runtime, DatagramChannel& channel);
    ~LANCoordinator();

    /// Blocks until the printer is this process's; null when `timeout` passes first. The caller holds the printer's
    /// "net-<ip>" lock, so a process never has two claims on one printer.
    [[nodiscard]] Claim claim(const QString& ip, Duration timeout);

    [[nodiscard]] bool isClaimedByPeer(const QString& ip) const;
    [[nodiscard]] bool isAnyPrinterClaimedByPeer() const;
    [[nodiscard]] std::optional<Duration> timeSincePeerRelease(const QString& ip, WallTime now) const;

    /// What is left of the time for which peers have asked that no query be started.
    [[nodiscard]] Duration peerDiscoveryRemaining() const;

    void announceDiscovery(Duration ttl);
    void announceFrozen(const QString& ip, const QString& name);
    void announceCleared(const QString& ip);

    /// When this returns, the listener before is not running. Null for none.
    void setFreezeListener(FreezeListener* listener);

    /// Set once, before any claim; without one, the claims alone decide, and a held claim is believed for as long as it
    /// is renewed.
    void setWitness(PrinterWitness* witness);

    PeerFreezeGuard freezeGuard;

private:
    void receive(const QByteArray& datagram, const DatagramOrigin& origin);
    void tellListener(const LANMessage& message, IPv4Address from);
    void keepAnnouncing(const std::stop_token& stop);
    void announceOwnClaims();
    bool takeIfOurTurn(const QString& ip);
    /// Whether it asked.
    bool askPrinterIfDue(const QString& ip);
    [[nodiscard]] bool isKeptOutByPrinter(const QString& ip) const;
    void release(const QString& ip);
    void announceClaim(const QString& ip, const ClaimLedger::OwnClaim& claim);
    void send(LANMessage message);

    Clock& m_clock;
    DatagramChannel& m_channel;

    // Taken before `m_mutex`, and held from a change to its announcement, so that peers hear changes in order.
    std::recursive_mutex m_sendMutex;
    qint64 m_sequence = 0;

    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    ClaimLedger m_ledger;
    bool m_isAnswerDue = false;

    std::mutex m_listenerMutex;
    FreezeListener* m_listener = nullptr;

    PrinterWitness* m_witness = nullptr;

    std::jthread m_announcer;
};

}
