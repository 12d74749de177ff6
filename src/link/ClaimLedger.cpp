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
// As long as a claim that a forger ended is renewed by its holder: twice its time to live, for datagrams lost.
constexpr Duration endedMemory = 10s;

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
    if (isNewPeer)
        peer.sequence.mark = message.sequence;
    else if (!peer.sequence.admit(message.sequence, now - peer.lastHeard) &&
             !(message.sequence <= peer.sequence.mark && isOnLiveClaim(peer, message, now)))
        return News::stale;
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
        if (wasHeard) {
            endClaim(peer, message.ip, theirs->second, now);
            peer.claims.erase(theirs);
        }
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
    // whose release we missed, and starts afresh. An honest claimant never renews a ticket after it ended the claim
    // or lowered it, so a renewal of the one before shows that the change was another's word.
    const auto ended = peer.ended.find(message.ip);
    if (ended != peer.ended.end() && ended->second.claim.ticket == message.ticket &&
        now - ended->second.at < endedMemory) {
        theirs = ended->second.claim;
        peer.ended.erase(ended);
    } else if (message.ticket > theirs.ticket || theirs.expiry <= now) {
        if (theirs.expiry > now)
            endClaim(peer, message.ip, theirs, now);
        theirs = {.firstHeard = now};
    } else if (message.ticket < theirs.ticket) {
        endClaim(peer, message.ip, theirs, now);
    }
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

/// A forger that hears a peer can keep its mark just above the peer's own numbers. What then comes in below it and
/// speaks of a claim that the peer holds now is believed, without moving the mark: a renewal of that very ticket,
/// which may keep it held but not make it waiting again, or its release. A late copy can do no more than that: it
/// revives no ended claim, and keeps a live one for no more than its time to live after it comes in.
bool ClaimLedger::isOnLiveClaim(const Peer& peer, const LANMessage& message, SteadyTime now) {
    const auto theirs = peer.claims.find(message.ip);
    if (theirs == peer.claims.end() || theirs->second.expiry <= now)
        return false;
    if (message.type == Type::release)
        return true;
    return message.type == Type::claim && message.ticket == theirs->second.ticket &&
           (message.isHeld || !theirs->second.isHeld);
}

bool ClaimLedger::isOurTurn(const QString& ip, SteadyTime now) {
    OwnClaim& ours = own.at(ip);
    if (now - ours.since < settleTime && mayHaveRivals(now))
        return false;

    const bool isHeldBelieved = !ours.printerIdleSince || now - *ours.printerIdleSince < idleBelief;
    bool isAnyHeld = false;
    std::vector<PeerClaim*> waitingAhead;
    for (auto& [key, peer] : m_peers) {
        const auto theirs = peer.claims.find(ip);
        if (theirs == peer.claims.end() || theirs->second.expiry <= now ||
            theirs->second.firstHeard >= ours.since + lateAfter || (theirs->second.isHeld && !isHeldBelieved))
            continue;
        isAnyHeld = isAnyHeld || theirs->second.isHeld;
        if (!theirs->second.hasLetATurnPass &&
            std::tie(theirs->second.ticket, key.identity) < std::tie(ours.ticket, m_identity))
            waitingAhead.push_back(&theirs->second);
    }
    ours.isHeldBack = isAnyHeld;
    if (isAnyHeld) {
        ours.unheldSince.reset();
        if (!ours.heldBackSince)
            ours.heldBackSince = now;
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

bool ClaimLedger::shouldAskPrinter(const QString& ip, SteadyTime now) const {
    const auto ours = own.find(ip);
    if (ours == own.end() || !ours->second.isHeldBack || now - *ours->second.heldBackSince < askPrinterAfter)
        return false;
    return !ours->second.printerAskedAt || now - *ours->second.printerAskedAt >= askPrinterEvery;
}

bool ClaimLedger::notePrinterActivity(const QString& ip, PrinterActivity activity, SteadyTime now) {
    const auto ours = own.find(ip);
    if (ours == own.end())
        return false;
    ours->second.printerAskedAt = now;
    if (activity == PrinterActivity::idle && !ours->second.printerIdleSince) {
        ours->second.printerIdleSince = now;
        return true;
    }
    if (activity != PrinterActivity::atWork)
        return false;
    ours->second.printerIdleSince.reset();
    for (auto& [key, peer] : m_peers) {
        const auto theirs = peer.claims.find(ip);
        if (theirs != peer.claims.end() && theirs->second.isHeld && theirs->second.expiry > now)
            peer.isBorneOut = true;
    }
    return false;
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

/// One address, or many, may send a flood of newcomers. Room is made by the peer with no claim that was heard from
/// longest ago, of the newcomer's address while that has its share; then by a claimant whose claims the printer never
/// bore out, of the address with the most identities, heard from longest ago, since an honest one is renewed every
/// second. A claim that the printer bore out stays, and a newcomer is turned away only when all are such.
bool ClaimLedger::makeRoomForPeer(IPv4Address address) {
    std::map<IPv4Address, std::ptrdiff_t> peersOfAddress;
    for (const auto& [key, peer] : m_peers)
        ++peersOfAddress[key.address];
    const bool isAddressFull = peersOfAddress[address] >= mostPeersOfAddress;
    if (!isAddressFull && m_peers.size() < mostPeers)
        return true;
    auto candidates =
        m_peers | std::views::filter([&](const auto& entry) {
            const auto& [key, peer] = entry;
            return (!isAddressFull || key.address == address) && (peer.claims.empty() || !peer.isBorneOut);
        });
    const auto rank = [&](const auto& entry) {
        const auto& [key, peer] = entry;
        return std::tuple(!peer.claims.empty(), -peersOfAddress[key.address], peer.lastHeard);
    };
    const auto weakest = std::ranges::min_element(candidates, {}, rank);
    if (weakest == candidates.end())
        return false;
    m_peers.erase(weakest.base());
    return true;
}

void ClaimLedger::endClaim(Peer& peer, const QString& ip, const PeerClaim& claim, SteadyTime now) {
    if (peer.ended.contains(ip) || peer.ended.size() < mostClaimsOfPeer)
        peer.ended[ip] = {claim, now};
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
    for (auto& [key, peer] : m_peers) {
        std::erase_if(peer.claims, [&](const auto& entry) { return entry.second.expiry <= now; });
        std::erase_if(peer.ended, [&](const auto& entry) { return now - entry.second.at >= endedMemory; });
    }
}

}
