#include "link/ClaimLedger.h"

#include <algorithm>
#include <limits>
#include <ranges>
#include <tuple>
#include <vector>

namespace corvane {

namespace {

using Type = LANMessage::Type;

constexpr Duration memory = 5 * ClaimLedger::helloPeriod;

constexpr size_t mostPeers = 512;
// A computer runs a few processes, and each new one is a new identity for a while.
constexpr std::ptrdiff_t mostPeersOfAddress = 8;
constexpr size_t mostClaimsOfPeer = 64;
constexpr size_t mostReleases = 1024;

}

ClaimLedger::News ClaimLedger::note(const LANMessage& message, const DatagramOrigin& origin, SteadyTime now,
                                    WallTime wallNow) {
    forgetOld(now, wallNow);
    const PeerKey key{message.sender, origin.address};
    const bool isNewPeer = !m_peers.contains(key);
    if (message.sender == m_identity || (isNewPeer && !makeRoomForPeer(origin.address)))
        return News::stale;

    // A late copy must not revive a released claim.
    Peer& peer = m_peers[key];
    if (!isNewPeer && message.sequence <= peer.sequence)
        return News::stale;
    peer.sequence = message.sequence;
    peer.lastHeard = now;
    peer.isOnThisComputer = origin.isThisComputer;

    bool isAnswerDue = isNewPeer;
    if (message.type == Type::claim) {
        if (peer.claims.size() < mostClaimsOfPeer || peer.claims.contains(message.ip))
            isAnswerDue = noteClaim(peer, message, now) || isAnswerDue;
    } else if (message.type == Type::release) {
        // Only the end of a claim that was heard starts a cool-down: anyone can say that it released one. Whether it
        // was heard taken asks no more of a forger, but an honest query that is over within a second says so once.
        const auto theirs = peer.claims.find(message.ip);
        const bool wasHeard = theirs != peer.claims.end();
        if (wasHeard)
            peer.claims.erase(theirs);
        if (message.isHeld && wasHeard)
            noteRelease(message.ip, wallNow);
    } else if (message.type == Type::discover) {
        m_discoveryEnd = std::max(m_discoveryEnd, now + std::min(message.ttl, discoveryHoldOff));
    }

    return isAnswerDue ? News::needsAnswer : News::plain;
}

bool ClaimLedger::noteClaim(Peer& peer, const LANMessage& message, SteadyTime now) {
    PeerClaim& theirs = peer.claims[message.ip];
    // A claimant lowers its ticket only to answer a newcomer, and that keeps its place; a higher one is a new claim
    // whose release we missed, and starts afresh.
    if (message.ticket > theirs.ticket || theirs.expiry <= now)
        theirs = {.firstHeard = now};
    // Whoever waited ahead of ours may have waited for this holder, and so takes its turn the moment it ends: it is
    // given its time again.
    if (message.isHeld)
        forgiveTurnsPassed(message.ip);
    theirs.ticket = message.ticket;
    theirs.isHeld = message.isHeld;
    theirs.expiry = now + message.ttl;

    const auto ours = own.find(message.ip);
    if (ours == own.end())
        return false;
    OwnClaim& claim = ours->second;
    // A waiter is told that we have the printer; a newcomer that would go first by its ticket, that it comes later.
    if (claim.isHeld)
        return !message.isHeld;
    const bool isLate = theirs.firstHeard >= claim.since + lateAfter;
    const bool wouldGoFirst = std::tie(theirs.ticket, message.sender) < std::tie(claim.ticket, m_identity);
    if (!isLate || !wouldGoFirst || theirs.ticket == std::numeric_limits<qint64>::min())
        return false;
    claim.ticket = theirs.ticket - 1;
    return true;
}

bool ClaimLedger::isOurTurn(const QString& ip, SteadyTime now) {
    OwnClaim& ours = own.at(ip);
    if (now - ours.since < settleTime && mayHaveRivals(now))
        return false;

    bool isAnyHeld = false;
    std::vector<PeerClaim*> waitingAhead;
    for (auto& [key, peer] : m_peers) {
        const auto theirs = peer.claims.find(ip);
        if (theirs == peer.claims.end() || theirs->second.expiry <= now ||
            theirs->second.firstHeard >= ours.since + lateAfter)
            continue;
        isAnyHeld = isAnyHeld || theirs->second.isHeld;
        if (!theirs->second.hasLetATurnPass &&
            std::tie(theirs->second.ticket, key.identity) < std::tie(ours.ticket, m_identity))
            waitingAhead.push_back(&theirs->second);
    }
    if (isAnyHeld) {
        ours.unheldSince.reset();
        return false;
    }
    // Those ahead of us take the printer at once when nobody has it. Those that leave it have let their turn pass.
    if (!ours.unheldSince)
        ours.unheldSince = now;
    if (waitingAhead.empty())
        return true;
    if (now - *ours.unheldSince < turnGrace)
        return false;
    for (PeerClaim* theirs : waitingAhead)
        theirs->hasLetATurnPass = true;
    return true;
}

/// The processes of one computer are kept apart by the printer's lock, so a computer that is alone need not delay
/// every label to listen for a rival. Whether it is alone shows once its hello has had time to be answered.
bool ClaimLedger::mayHaveRivals(SteadyTime now) const {
    return now - m_start < settleTime || std::ranges::any_of(m_peers, [&](const auto& entry) {
               return !entry.second.isOnThisComputer && now - entry.second.lastHeard < memory;
           });
}

bool ClaimLedger::hasPeerClaim(const std::optional<QString>& ip, SteadyTime now) const {
    for (const auto& [key, peer] : m_peers) {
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

void ClaimLedger::forgiveTurnsPassed(const QString& ip) {
    for (auto& [key, peer] : m_peers) {
        if (const auto theirs = peer.claims.find(ip); theirs != peer.claims.end())
            theirs->second.hasLetATurnPass = false;
    }
}

/// One address, or many, may send a flood of newcomers; room is made by the peer heard from longest ago that has no
/// claim, of that address while it has its share. A newcomer is turned away only when all those hold claims, which
/// honest computers' processes do not.
bool ClaimLedger::makeRoomForPeer(IPv4Address address) {
    const auto isOfAddress = [&](const auto& entry) { return entry.first.address == address; };
    const bool isAddressFull = std::ranges::count_if(m_peers, isOfAddress) >= mostPeersOfAddress;
    if (!isAddressFull && m_peers.size() < mostPeers)
        return true;
    auto idle = m_peers | std::views::filter([&](const auto& entry) {
                    return entry.second.claims.empty() && (!isAddressFull || isOfAddress(entry));
                });
    const auto stalest = std::ranges::min_element(idle, {}, [](const auto& entry) { return entry.second.lastHeard; });
    if (stalest == idle.end())
        return false;
    m_peers.erase(stalest.base());
    return true;
}

/// The oldest release makes way: it is the first whose cool-down is over.
void ClaimLedger::noteRelease(const QString& ip, WallTime wallNow) {
    if (!m_releases.contains(ip) && m_releases.size() >= mostReleases)
        m_releases.erase(std::ranges::min_element(m_releases, {}, [](const auto& entry) { return entry.second; }));
    m_releases[ip] = wallNow;
}

void ClaimLedger::forgetOld(SteadyTime now, WallTime wallNow) {
    std::erase_if(m_peers, [&](const auto& entry) { return now - entry.second.lastHeard >= memory; });
    std::erase_if(m_releases, [&](const auto& entry) { return std::chrono::abs(wallNow - entry.second) >= memory; });
    for (auto& [key, peer] : m_peers)
        std::erase_if(peer.claims, [&](const auto& entry) { return entry.second.expiry <= now; });
}

}
