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

constexpr Duration sweepEvery = 100ms;
// Peers that have proven themselves, and newcomers. The newcomers' room is the larger: an honest newcomer is pushed
// out by a flood only when the flood brings more newcomers than that between two of its renewals.
constexpr std::ptrdiff_t mostSettled = 512;
constexpr std::ptrdiff_t mostNewcomers = 1024;
// A computer runs a few processes, and each new one is a new identity for a while.
constexpr std::ptrdiff_t mostPeersOfAddress = 8;
// An honest claimant renews its claim every second, and says hello every minute when it has none. What a flood sends
// at once shows nothing; being heard again, in order, after a while shows that the sender was there all that while.
constexpr Duration heardAgainAfter = ClaimLedger::resendPeriod / 2;
constexpr Duration proofSpan = 2 * ClaimLedger::resendPeriod;
constexpr size_t mostClaimsOfPeer = 64;
// More than a computer's processes claim at once. It keeps the larger room of newcomers from taking more memory than
// the settled one.
constexpr size_t mostClaimsOfNewcomer = 8;
constexpr size_t mostReleases = 1024;
// As long as a claim that a forger ended is renewed by its holder: twice its time to live, for datagrams lost.
constexpr Duration endedMemory = 10s;

/// How far a newcomer has come towards proving itself.
enum class Standing { heardOnce, heardAgain, proven };

template <typename Peer>
Standing standingOf(const Peer& peer) {
    const Duration span = peer.lastHeard - peer.firstHeard;
    if (peer.isBorneOut || span >= proofSpan)
        return Standing::proven;
    return span >= heardAgainAfter ? Standing::heardAgain : Standing::heardOnce;
}

/// Of newcomers, the least goes first.
template <typename Peer>
auto newcomerRank(const Peer& peer) {
    return std::tuple(standingOf(peer), !peer.claims.empty(), peer.lastHeard);
}

/// What a settled peer has that must not be forgotten while it lasts: a claim, which its renewals keep alive, or one
/// that the printer bore out.
template <typename Peer>
bool isClaimant(const Peer& peer) {
    return peer.isBorneOut || !peer.claims.empty();
}

}

ClaimLedger::News ClaimLedger::note(const LANMessage& message, const DatagramOrigin& origin, SteadyTime now,
                                    WallTime wallNow) {
    forgetOld(now, wallNow);
    const PeerKey key{message.sender, origin.address};
    const bool isNewPeer = !m_peers.contains(key);
    if (message.sender == m_identity)
        return News::stale;
    noteHolder(message, origin, now);
    if (isNewPeer && !makeRoomForNewcomer(origin.address))
        return News::stale;

    // A late copy must not revive a released claim.
    Peer& peer = m_peers[key];
    if (isNewPeer) {
        peer.sequence.mark = message.sequence;
        peer.firstHeard = now;
    } else if (!peer.sequence.admit(message.sequence, now - peer.lastHeard) &&
               !(message.sequence <= peer.sequence.mark && isOnLiveClaim(peer, message, now)))
        return News::stale;
    peer.lastHeard = now;
    peer.isOnThisComputer = origin.isThisComputer;

    bool isAnswerDue = isNewPeer;
    if (message.type == Type::claim) {
        if (peer.claims.size() < (peer.isSettled ? mostClaimsOfPeer : mostClaimsOfNewcomer) ||
            peer.claims.contains(message.ip))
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
    settleIfProven(peer);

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
        return isPrinterFreeOfOthers(ours, now);
    if (now - *ours.unheldSince < turnGrace || !isPrinterFreeOfOthers(ours, now))
        return false;
    for (PeerClaim* theirs : waitingAhead)
        theirs->hasLetATurnPass = true;
    m_turnsPassedOn.insert(ip);
    return true;
}

bool ClaimLedger::isPrinterFreeOfOthers(OwnClaim& ours, SteadyTime now) {
    ours.isDoorAskDue = false;
    if (!asksPrinterAtTheDoor || !mayHaveRivals(now)) {
        ours.isKeptOutByPrinter = false;
        return true;
    }
    if (!ours.doorAskedAt || now - *ours.doorAskedAt >= askAtTheDoorEvery) {
        ours.isDoorAskDue = true;
        return false;
    }
    const bool isHolderHeard = ours.holderHeardAt && now - *ours.holderHeardAt < holderHeardLately;
    // A printer that gives no answer may well be at work for the holder that says so: that is no word to print on.
    // Without a holder, only work too early for our claim to have heard one keeps ours out.
    ours.isKeptOutByPrinter = isHolderHeard ? ours.doorSaid != PrinterActivity::idle
                                            : ours.doorSaid == PrinterActivity::atWork && now - ours.since < lateAfter;
    return !ours.isKeptOutByPrinter;
}

/// Before the sequence rule and the room for newcomers, either of which a forger can turn against an honest holder.
/// Only of printers that we wait for, which keeps it bounded; and not from this computer, whose processes the
/// printer's lock keeps apart.
void ClaimLedger::noteHolder(const LANMessage& message, const DatagramOrigin& origin, SteadyTime now) {
    if (message.type != Type::claim || !message.isHeld || origin.isThisComputer)
        return;
    if (const auto ours = own.find(message.ip); ours != own.end())
        ours->second.holderHeardAt = now;
}

bool ClaimLedger::isKeptOutByPrinter(const QString& ip) const {
    const auto ours = own.find(ip);
    return ours != own.end() && ours->second.isKeptOutByPrinter;
}

bool ClaimLedger::shouldAskPrinter(const QString& ip, SteadyTime now) const {
    const auto ours = own.find(ip);
    if (ours == own.end())
        return false;
    if (ours->second.isDoorAskDue)
        return true;
    if (!ours->second.isHeldBack || now - *ours->second.heldBackSince < askPrinterAfter)
        return false;
    return !ours->second.printerAskedAt || now - *ours->second.printerAskedAt >= askPrinterEvery;
}

bool ClaimLedger::notePrinterActivity(const QString& ip, PrinterActivity activity, SteadyTime now) {
    const auto ours = own.find(ip);
    if (ours == own.end())
        return false;
    ours->second.printerAskedAt = now;
    ours->second.doorAskedAt = now;
    ours->second.doorSaid = activity;
    ours->second.isDoorAskDue = false;
    if (activity == PrinterActivity::idle && !ours->second.printerIdleSince) {
        ours->second.printerIdleSince = now;
        return ours->second.isHeldBack;
    }
    if (activity != PrinterActivity::atWork)
        return false;
    ours->second.printerIdleSince.reset();
    std::vector<Peer*> holders;
    for (auto& [key, peer] : m_peers) {
        const auto theirs = peer.claims.find(ip);
        if (theirs != peer.claims.end() && theirs->second.isHeld && theirs->second.expiry > now)
            holders.push_back(&peer);
    }
    // One computer prints at a time: where several say that they hold the printer, its work bears none of them out,
    // or a flood of held claims would be borne out by one honest job.
    if (holders.size() == 1) {
        holders.front()->isBorneOut = true;
        settleIfProven(*holders.front());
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
    // Asked at every held claim that is heard, so it looks at the table only when there is something to forgive.
    if (m_turnsPassedOn.erase(ip) == 0)
        return;
    for (auto& [key, peer] : m_peers) {
        if (const auto theirs = peer.claims.find(ip); theirs != peer.claims.end())
            theirs->second.hasLetATurnPass = false;
    }
}

/// One address, or many, may send a flood of newcomers. A newcomer makes room among newcomers only: the one that has
/// come least far towards proving itself, of those without claims first, heard from longest ago, goes; of the
/// newcomer's own address while that has its share, where an ended process's settled identity without claims may go
/// too. A newcomer is turned away only when its address's share is all settled claimants.
bool ClaimLedger::makeRoomForNewcomer(IPv4Address address) {
    const auto first = m_peers.lower_bound({.identity = {}, .address = address});
    const auto ofAddress = std::ranges::subrange(
        first, std::find_if(first, m_peers.end(), [&](const auto& entry) { return entry.first.address != address; }));
    if (std::ranges::distance(ofAddress) >= mostPeersOfAddress) {
        auto candidates = ofAddress | std::views::filter([](const auto& entry) {
                              return !entry.second.isSettled || !isClaimant(entry.second);
                          });
        const auto weakest = std::ranges::min_element(candidates, {}, [](const auto& entry) {
            return std::tuple(entry.second.isSettled, newcomerRank(entry.second));
        });
        if (weakest == candidates.end())
            return false;
        forget(weakest.base());
    }
    if (std::ssize(m_peers) - m_settled >= mostNewcomers)
        forgetWeakestNewcomers();
    return true;
}

/// An eighth of the room at once, so that a flood does not cost a look at every newcomer for each one.
void ClaimLedger::forgetWeakestNewcomers() {
    std::vector<std::pair<decltype(newcomerRank(Peer())), Peers::iterator>> newcomers;
    for (auto peer = m_peers.begin(); peer != m_peers.end(); ++peer) {
        if (!peer->second.isSettled)
            newcomers.emplace_back(newcomerRank(peer->second), peer);
    }
    const auto batch = std::min<std::ptrdiff_t>(std::ssize(newcomers), mostNewcomers / 8);
    std::ranges::nth_element(newcomers, newcomers.begin() + batch, {}, &decltype(newcomers)::value_type::first);
    for (const auto& [rank, peer] : newcomers | std::views::take(batch))
        forget(peer);
}

void ClaimLedger::settleIfProven(Peer& peer) {
    if (peer.isSettled || standingOf(peer) != Standing::proven)
        return;
    if (m_settled >= mostSettled && (m_isSettledRoomStuck || !makeRoomInSettled()))
        return;
    peer.isSettled = true;
    ++m_settled;
}

/// A peer that proved itself takes the place of a settled one that holds no claim, of the address with the most
/// settled identities, heard from longest ago. A settled claimant stays: one that cannot settle meanwhile waits among
/// the newcomers, where its claims count as well, ahead of every newcomer that has not proven itself.
bool ClaimLedger::makeRoomInSettled() {
    std::map<IPv4Address, std::ptrdiff_t> settledOfAddress;
    for (const auto& [key, peer] : m_peers)
        settledOfAddress[key.address] += peer.isSettled ? 1 : 0;
    auto candidates = m_peers | std::views::filter([](const auto& entry) {
                          return entry.second.isSettled && !isClaimant(entry.second);
                      });
    const auto weakest = std::ranges::min_element(candidates, {}, [&](const auto& entry) {
        return std::tuple(-settledOfAddress[entry.first.address], entry.second.lastHeard);
    });
    m_isSettledRoomStuck = weakest == candidates.end();
    if (m_isSettledRoomStuck)
        return false;
    forget(weakest.base());
    return true;
}

void ClaimLedger::forget(Peers::iterator peer) {
    if (peer->second.isSettled) {
        --m_settled;
        m_isSettledRoomStuck = false;
    }
    m_peers.erase(peer);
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

/// Now and then rather than at every datagram, which under a flood would cost a look at the whole table each. What
/// lapsed meanwhile is not believed, since each use looks at the time.
void ClaimLedger::forgetOld(SteadyTime now, WallTime wallNow) {
    if (now - m_lastSweep < sweepEvery && now >= m_lastSweep)
        return;
    m_lastSweep = now;
    m_isSettledRoomStuck = false; // A claim may have lapsed.
    for (auto peer = m_peers.begin(); peer != m_peers.end();)
        now - peer->second.lastHeard >= memory ? forget(peer++) : void(++peer);
    std::erase_if(m_releases, [&](const auto& entry) { return std::chrono::abs(wallNow - entry.second) >= memory; });
    for (auto& [key, peer] : m_peers) {
        std::erase_if(peer.claims, [&](const auto& entry) { return entry.second.expiry <= now; });
        std::erase_if(peer.ended, [&](const auto& entry) { return now - entry.second.at >= endedMemory; });
    }
}

}
