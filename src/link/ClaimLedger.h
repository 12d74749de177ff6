/// What one process knows of who wants, and who has, which printer; and the rule that says whose turn it is.
/// Pure bookkeeping for `LANCoordinator`, which guards it and does the talking.
#pragma once

#include "link/LANMessage.h"

#include <map>

namespace corvane {

class ClaimLedger {
public:
    /// Long enough for a datagram to get to a peer, and for its answer to get back.
    static constexpr Duration settleTime = 300ms;
    static constexpr Duration helloPeriod = 60s;

    struct OwnClaim {
        qint64 ticket = 0;
        SteadyTime since;
        bool isHeld = false;
    };

    enum class News { stale, plain, needsAnswer };

    ClaimLedger(QString identity, SteadyTime now) : m_identity(std::move(identity)), m_start(now) {}

    [[nodiscard]] const QString& identity() const { return m_identity; }

    /// Our own messages and repeated ones are stale. An answer is due to a peer that may not know of us or our claim.
    News note(const LANMessage& message, bool isFromThisComputer, SteadyTime now, WallTime wallNow);

    /// Whether the claim on `ip` in `own` may now be held.
    [[nodiscard]] bool isOurTurn(const QString& ip, SteadyTime now) const;

    /// On any printer, when no address is given.
    [[nodiscard]] bool hasPeerClaim(const std::optional<QString>& ip, SteadyTime now) const;
    [[nodiscard]] std::optional<WallTime> lastPeerRelease(const QString& ip) const;
    [[nodiscard]] SteadyTime peerDiscoveryEnd() const { return m_discoveryEnd; }

    std::map<QString, OwnClaim> own; // By the printer's address.

private:
    struct PeerClaim {
        qint64 ticket = 0;
        bool isHeld = false;
        SteadyTime expiry;
    };

    struct Peer {
        qint64 sequence = 0;
        SteadyTime lastHeard;
        bool isOnThisComputer = false;
        std::map<QString, PeerClaim> claims;
    };

    void forgetOld(SteadyTime now, WallTime wallNow);
    [[nodiscard]] bool mayHaveRivals(SteadyTime now) const;

    const QString m_identity;
    const SteadyTime m_start;
    std::map<QString, Peer> m_peers;
    std::map<QString, WallTime> m_releases;
    SteadyTime m_discoveryEnd = m_start;
};

}
