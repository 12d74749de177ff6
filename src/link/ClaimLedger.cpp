#include "link/ClaimLedger.h"

#include <algorithm>
#include <tuple>

namespace corvane {

namespace {

using Type = LANMessage::Type;

constexpr Duration memory = 5 * ClaimLedger::helloPeriod;

// Anyone on the LAN can send, so every table has a limit.
constexpr size_t mostPeers = 512;
constexpr size_t mostClaimsOfPeer = 64;
constexpr size_t mostReleases = 1024;

}

ClaimLedger::News ClaimLedger::note(const LANMessage& message, bool isFromThisComputer, SteadyTime now,
                                    WallTime wallNow) {
    forgetOld(now, wallNow);
    const bool isNewPeer = !m_peers.contains(message.sender);
    if (message.sender == m_identity || (isNewPeer && m_peers.size() >= mostPeers))
        return News::stale;

    // A datagram comes once for each network that we share, and a late copy must not revive a released claim.
    Peer& peer = m_peers[message.sender];
    if (!isNewPeer && message.sequence <= peer.sequence)
        return News::stale;
    peer.sequence = message.sequence;
    peer.lastHeard = now;
    peer.isOnThisComputer = isFromThisComputer;

    if (message.type == Type::claim) {
        if (peer.claims.size() < mostClaimsOfPeer || peer.claims.contains(message.ip))
            peer.claims[message.ip] = {message.ticket, message.isHeld, now + message.ttl};
    } else if (message.type == Type::release) {
        peer.claims.erase(message.ip);
        if (message.isHeld && m_releases.size() < mostReleases)
            m_releases[message.ip] = wallNow;
    } else if (message.type == Type::discover) {
        m_discoveryEnd = std::max(m_discoveryEnd, now + message.ttl);
    }

    const auto ours = own.find(message.ip);
    const bool wantsOurs = message.type == Type::claim && !message.isHeld && ours != own.end() && ours->second.isHeld;
    return isNewPeer || wantsOurs ? News::needsAnswer : News::plain;
}

bool ClaimLedger::isOurTurn(const QString& ip, SteadyTime now) const {
    const OwnClaim& ours = own.at(ip);
    if (now - ours.since < settleTime && mayHaveRivals(now))
        return false;
    return std::ranges::none_of(m_peers, [&](const auto& entry) {
        const auto theirs = entry.second.claims.find(ip);
        if (theirs == entry.second.claims.end() || theirs->second.expiry <= now)
            return false;
        return theirs->second.isHeld ||
               std::tie(theirs->second.ticket, entry.first) < std::tie(ours.ticket, m_identity);
    });
}

/// The processes of one computer are kept apart by the printer's lock, so a computer that is alone need not delay
/// every label to listen for a rival. Whether it is alone shows once its hello has had time to be answered.
bool ClaimLedger::mayHaveRivals(SteadyTime now) const {
    return now - m_start < settleTime || std::ranges::any_of(m_peers, [&](const auto& entry) {
               return !entry.second.isOnThisComputer && now - entry.second.lastHeard < memory;
           });
}

bool ClaimLedger::hasPeerClaim(const std::optional<QString>& ip, SteadyTime now) const {
    for (const auto& [identity, peer] : m_peers) {
        for (const auto& [address, claim] : peer.claims) {
            if (claim.expiry > now && (!ip || address == *ip))
                return true;
        }
    }
    return false;
}

std::optional<WallTime> ClaimLedger::lastPeerRelease(const QString& ip) const {
    const auto release = m_releases.find(ip);
    return release == m_releases.end() ? std::nullopt : std::optional(release->second);
}

void ClaimLedger::forgetOld(SteadyTime now, WallTime wallNow) {
    std::erase_if(m_peers, [&](const auto& entry) { return now - entry.second.lastHeard >= memory; });
    std::erase_if(m_releases, [&](const auto& entry) { return std::chrono::abs(wallNow - entry.second) >= memory; });
    for (auto& [identity, peer] : m_peers)
        std::erase_if(peer.claims, [&](const auto& entry) { return entry.second.expiry <= now; });
}

}
