/*
 * Shares network printers between processes by broadcasting claims and keeping its own and its
 * peers' claims in one ledger. A claim enters the ledger as a wish, is announced, and is polled
 * until the ledger grants the turn; the handle given to the caller withdraws it again. Datagrams
 * arrive through the channel's callback, change the ledger under `m_mutex` and wake the announcer
 * thread, which answers them and repeats this process's claims. Calls to the freeze listener and
 * the witness are made without `m_mutex`, so that they may come back into the coordinator.
 */
#include "link/LANCoordinator.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Text.h"
#include "link/Marker.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

using Type = LANMessage::Type;

constexpr char module[] = "LANCoord";
// Must outlast `ClaimLedger::resendPeriod`, or claims would lapse at the peers between two
// resends, and must stay within the 10 s to which `LANMessage::decode` cuts a time to live.
constexpr Duration claimTTL = 5s;
// Allows about 50 rounds a second, which with one claim stays below the 100 datagrams a second
// that `PeerSequence` grants a peer.
constexpr Duration announcerPace = 20ms;
constexpr Duration trustedReplyAge = 30s; // As long as a printer must be silent before it is frozen here.

/// A file rather than a member: only the GUI hears discovery replies, but the engine hears the peers too.
Marker replyMarker(const Runtime& runtime, const QString& ip) {
    return {runtime.paths, "lastreply-" + ip};
}

}

void LANCoordinator::PeerFreezeGuard::noteReply(const QString& ip, WallTime at) {
    replyMarker(m_runtime, ip).stamp(at);
}

bool LANCoordinator::PeerFreezeGuard::hasAnsweredLately(const QString& ip) const {
    // The age counts in both directions: a stamp 29 s old or 29 s ahead of the clock is recent,
    // one of exactly 30 s is not.
    return replyMarker(m_runtime, ip).isYoungerThan(trustedReplyAge, m_runtime.clock.now());
}

// The ledger's initialiser reads `m_clock`, which therefore has to stay declared before
// `m_ledger`.
LANCoordinator::LANCoordinator(Runtime runtime, DatagramChannel& channel)
    : freezeGuard(runtime), m_clock(runtime.clock), m_channel(channel), m_ledger(randomUUID(), m_clock.steadyNow()) {
    // Opened before the hello goes out, so that an answer to it finds the receiver in place.
    m_channel.open(std::bind_front(&LANCoordinator::receive, this));
    send({.type = Type::hello});
    m_announcer = std::jthread(std::bind_front(&LANCoordinator::keepAnnouncing, this));
}

LANCoordinator::~LANCoordinator() {
    // Assigning an empty thread asks the old one to stop and joins it, so no announcement is under
    // way when the channel closes.
    m_announcer = {};
    m_channel.close();
}

LANCoordinator::Claim LANCoordinator::claim(const QString& ip, Duration timeout) {
    {
        // Held until the wish is announced, so that the announcer cannot send a list of claims
        // from before it in between.
        const std::scoped_lock sending(m_sendMutex);
        // The time of asking as the ticket, so that those who wait are served in order and none starves.
        const ClaimLedger::OwnClaim wish{.ticket = wholeMilliseconds(m_clock.now().time_since_epoch()),
                                         .since = m_clock.steadyNow()};
        {
            const std::scoped_lock lock(m_mutex);
            // A second claim on the same address gives null and leaves the first as it is, since
            // the releasing handle does not exist yet.
            if (!m_ledger.own.emplace(ip, wish).second)
                return nullptr;
        }
        m_changed.notify_all();
        announceClaim(ip, wish);
    }
    // From here on every way out withdraws the claim, also the null returns below, because the
    // deleter runs when the last copy goes.
    Claim claim(this, [ip](LANCoordinator* self) { self->release(ip); });

    // A timeout of zero still waits for `settleTime`. The turn is tried before the deadline is
    // looked at, so one that comes at the last moment is taken. A passed deadline ends the wait
    // only while a peer's claim or the printer's word stands in the way.
    for (const Deadline end(m_clock, std::max(timeout, ClaimLedger::settleTime)); !takeIfOurTurn(ip);) {
        if (end.hasPassed() && isClaimedByPeer(ip)) {
            Logger::info(module, compose("{}: still claimed by another process or {} after {} s", ip,
                                         SystemWords::here().computer, wholeSeconds(timeout)));
            return nullptr;
        }
        if (end.hasPassed() && isKeptOutByPrinter(ip)) {
            Logger::info(module, compose("{}: the printer is still at work for another {} after {} s", ip,
                                         SystemWords::here().computer, wholeSeconds(timeout)));
            return nullptr;
        }
        // The printer's word may be all that the turn waited for.
        if (!askPrinterIfDue(ip))
            m_clock.sleepFor(10ms);
    }
    return claim;
}

bool LANCoordinator::isKeptOutByPrinter(const QString& ip) const {
    const std::scoped_lock lock(m_mutex);
    return m_ledger.isKeptOutByPrinter(ip);
}

void LANCoordinator::setWitness(PrinterWitness* witness) {
    const std::scoped_lock lock(m_mutex);
    m_witness = witness;
    // Changed under the same lock as the pointer, so that the ledger does not count on a witness
    // that is not there.
    m_ledger.asksPrinterAtTheDoor = witness != nullptr;
}

bool LANCoordinator::takeIfOurTurn(const QString& ip) {
    const std::scoped_lock sending(m_sendMutex);
    std::unique_lock lock(m_mutex);
    if (!m_ledger.isOurTurn(ip, m_clock.steadyNow()))
        return false;
    // The entry exists, because `claim` has put it in and only `release`, which the handle calls,
    // takes it out.
    m_ledger.own.at(ip).isHeld = true;
    // Copied, because the ledger may change once `m_mutex` is given up for the broadcast.
    const ClaimLedger::OwnClaim held = m_ledger.own.at(ip);
    lock.unlock();
    announceClaim(ip, held);
    return true;
}

/// Anyone can send a held claim and keep renewing it, or make an honest holder's go unheard, so the printer, which
/// this process may ask since it holds its lock, has the last word on whether somebody is printing.
bool LANCoordinator::askPrinterIfDue(const QString& ip) {
    bool wasKeptOut = false;
    {
        const std::scoped_lock lock(m_mutex);
        if (m_witness == nullptr || !m_ledger.shouldAskPrinter(ip, m_clock.steadyNow()))
            return false;
        wasKeptOut = m_ledger.isKeptOutByPrinter(ip);
    }
    // Asked without `m_mutex`, so that datagrams are still taken in meanwhile and the witness may
    // itself call the coordinator.
    const ClaimLedger::PrinterActivity activity = m_witness->activity(ip);
    bool isFirstIdle = false;
    bool isKeptOut = false;
    {
        const std::scoped_lock lock(m_mutex);
        isFirstIdle = m_ledger.notePrinterActivity(ip, activity, m_clock.steadyNow());
        isKeptOut = m_ledger.isKeptOutByPrinter(ip);
    }
    if (isFirstIdle)
        Logger::info(module, compose("{}: claimed as in use by another computer, but the printer says it is idle", ip));
    // Compares the states before and after the answer, so that a printer that stays busy is logged
    // once and not at each question.
    if (isKeptOut && !wasKeptOut) {
        const QString said = activity == ClaimLedger::PrinterActivity::atWork ? "says that it is at work"
                                                                              : "does not say whether it is free";
        Logger::info(module, compose("{}: the printer {}, and another {} holds it — waiting until it is done", ip, said,
                                     SystemWords::here().computer));
    }
    return true;
}

void LANCoordinator::release(const QString& ip) {
    const std::scoped_lock sending(m_sendMutex);
    std::unique_lock lock(m_mutex);
    // Needs the entry to be there: an empty node has no `mapped()`. A wait that was given up goes
    // out as not held, a finished use as held.
    const bool wasHeld = m_ledger.own.extract(ip).mapped().isHeld;
    lock.unlock();
    send({.type = Type::release, .ip = ip, .isHeld = wasHeld});
}

bool LANCoordinator::isClaimedByPeer(const QString& ip) const {
    const std::scoped_lock lock(m_mutex);
    return m_ledger.hasPeerClaim(ip, m_clock.steadyNow());
}

bool LANCoordinator::isAnyPrinterClaimedByPeer() const {
    const std::scoped_lock lock(m_mutex);
    return m_ledger.hasPeerClaim(std::nullopt, m_clock.steadyNow());
}

std::optional<Duration> LANCoordinator::timeSincePeerRelease(const QString& ip, WallTime now) const {
    const std::scoped_lock lock(m_mutex);
    const auto release = m_ledger.lastPeerRelease(ip);
    return release ? std::optional<Duration>(now - *release) : std::nullopt;
}

Duration LANCoordinator::peerDiscoveryRemaining() const {
    const std::scoped_lock lock(m_mutex);
    // An end that passed 3 s ago gives zero, not minus 3 s.
    return std::max<Duration>(m_ledger.peerDiscoveryEnd() - m_clock.steadyNow(), {});
}

void LANCoordinator::announceDiscovery(Duration ttl) {
    send({.type = Type::discover, .ttl = ttl});
}

void LANCoordinator::announceFrozen(const QString& ip, const QString& name) {
    send({.type = Type::frozen, .ip = ip, .name = name});
}

void LANCoordinator::announceCleared(const QString& ip) {
    send({.type = Type::cleared, .ip = ip});
}

void LANCoordinator::setFreezeListener(FreezeListener* listener) {
    // `tellListener` holds this mutex during its calls, so this waits for a running one; a
    // listener that called this from its own callback would deadlock.
    const std::scoped_lock lock(m_listenerMutex);
    m_listener = listener;
}

void LANCoordinator::receive(const QByteArray& datagram, const DatagramOrigin& origin) {
    const auto message = LANMessage::decode(datagram);
    if (!message)
        return;
    {
        const std::scoped_lock lock(m_mutex);
        const auto news = m_ledger.note(*message, origin, m_clock.steadyNow(), m_clock.now());
        // A stale datagram goes no further, so a late copy of a freeze does not reach the listener
        // either.
        if (news == ClaimLedger::News::stale)
            return;
        m_isAnswerDue = m_isAnswerDue || news == ClaimLedger::News::needsAnswer;
    }
    m_changed.notify_all();
    tellListener(*message, origin.address);
}

void LANCoordinator::tellListener(const LANMessage& message, IPv4Address from) {
    const std::scoped_lock lock(m_listenerMutex);
    if (m_listener == nullptr)
        return;
    // A clearing is passed on as it is; only a freeze is weighed against the printer's recent
    // replies.
    if (message.type == Type::cleared) {
        m_listener->peerCleared(message.ip);
    } else if (message.type == Type::frozen && freezeGuard.hasAnsweredLately(message.ip)) {
        Logger::info(module, compose("{}: frozen for another {}, but it answers discovery here — ignored", message.ip,
                                     SystemWords::here().computer));
    } else if (message.type == Type::frozen) {
        m_listener->peerFroze(message.ip, message.name, from);
    }
}

/// Re-sends this process's claims, so that they outlive their time to live only while it does, and says hello.
void LANCoordinator::keepAnnouncing(const std::stop_token& stop) {
    Deadline resend(m_clock, ClaimLedger::resendPeriod);
    std::unique_lock lock(m_mutex);
    while (!stop.stop_requested()) {
        // With claims of its own the condition holds at once, and the short wait at the end of the
        // loop sets the pace; without any, running into `helloPeriod` is what brings the next
        // hello.
        const bool hasWork = m_changed.wait_for(lock, stop, ClaimLedger::helloPeriod,
                                                [this] { return m_isAnswerDue || !m_ledger.own.empty(); });
        // The flag is tested first so that it is cleared even when a resend is due anyway, and one
        // broadcast serves both.
        if (!stop.stop_requested() && (std::exchange(m_isAnswerDue, false) || !hasWork || resend.hasPassed())) {
            // `announceOwnClaims` takes `m_sendMutex` and then `m_mutex`, so keeping the latter
            // here would deadlock.
            lock.unlock();
            announceOwnClaims();
            resend = Deadline(m_clock, ClaimLedger::resendPeriod);
            lock.lock();
        }
        // This also limits how many answers a flood of datagrams can draw.
        m_changed.wait_for(lock, stop, announcerPace, [] { return false; });
    }
}

void LANCoordinator::announceOwnClaims() {
    // Held over the copy and all its datagrams. A release in between would otherwise be followed
    // by the old claim under a higher number, and peers would believe it again.
    const std::scoped_lock sending(m_sendMutex);
    std::unique_lock lock(m_mutex);
    const auto claims = m_ledger.own;
    lock.unlock();

    if (claims.empty())
        send({.type = Type::hello});
    for (const auto& [ip, claim] : claims)
        announceClaim(ip, claim);
}

void LANCoordinator::announceClaim(const QString& ip, const ClaimLedger::OwnClaim& claim) {
    send({.type = Type::claim, .ip = ip, .ttl = claimTTL, .ticket = claim.ticket, .isHeld = claim.isHeld});
}

void LANCoordinator::send(LANMessage message) {
    // Recursive, since most callers hold it already. Number and broadcast stay under one lock, so
    // that datagrams leave in the order of their numbers.
    const std::scoped_lock sending(m_sendMutex);
    message.sender = m_ledger.identity();
    message.sequence = ++m_sequence;
    m_channel.broadcast(message.encode());
}

}
