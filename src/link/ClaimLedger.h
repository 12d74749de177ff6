/// What one process knows of who wants, and who has, which printer; and the rule that says whose turn it is.
/// Pure bookkeeping for `LANCoordinator`, which guards it and does the talking.
///
/// Claims go in the order of their tickets, but a waiting claim yields for one turn only: to the claims that were there
/// when it was made, and to those only while they take their turn; one that lets such a turn pass is not yielded to
/// again while it waits and nobody holds the printer. One that comes later goes after it, whatever its ticket, so that
/// a peer that claims again and again cannot keep this process out; and this process then lowers its own ticket below
/// the newcomer's, so that an honest peer whose clock is behind waits too rather than printing at the same time. A
/// claim that is held is respected for as long as it is renewed: its holder is printing.
///
/// Anyone on the LAN can send, under any number of made-up identities and addresses, so every table has a limit, and a
/// full one is made room in by what matters least. Peers are kept in two rooms: newcomers, and those that have proven
/// themselves by being heard again, in order, after a while, or by a claim that the printer bore out. A newcomer makes
/// room only among newcomers, so what a flood pushes out is its own entries, never a peer that was proven before it.
/// No burst, of any size or from any number of addresses, copies that proof: a forger proves a name only by renewing
/// it over the same seconds as an honest peer does. And no release or discovery that was not earned holds this
/// process's queries back for long. A datagram may name any sender, from any address: what ends or replaces a claim,
/// and is then contradicted by the claim's own renewal, did not come from its sender, and the claim keeps its place.
///
/// A held claim is believed while the printer bears it out. Once one has kept our claim waiting a while, the
/// coordinator asks the printer whether it is at work; while it says that it is idle, held claims are waited for a
/// little longer, as long as an honest holder may hold the printer before it connects, and no longer.
///
/// The printer judges the other way too: claims order the line, but a forger can make an honest holder unheard, so
/// when the claims let ours in and other computers are about, the printer is asked first. While it says that it is at
/// work, and another computer has said lately that it holds it, ours waits, whatever the sequence rule made of that
/// word: the printer is busy with someone else's job. Work that nobody claims is this computer's own labels, still
/// coming out, once our claim has been out long enough to hear a holder's renewal.
#pragma once

#include "link/LANMessage.h"
#include "link/PeerSequence.h"

#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace corvane {

class ClaimLedger {
public:
    /// Long enough for a datagram to get to a peer, and for its answer to get back.
    static constexpr Duration settleTime = 300ms;
    static constexpr Duration helloPeriod = 60s;
    /// A claim is sent again this often, so that it outlives its time to live only while its claimant does.
    static constexpr Duration resendPeriod = 1s;
    /// A claim first heard this long after ours came later than ours. One whose first datagram was lost on the way is
    /// heard again before that.
    static constexpr Duration lateAfter = settleTime + resendPeriod;
    /// How long the claims ahead of ours may leave the printer unheld before their turn counts as passed. An honest
    /// one takes it at once, and says so every second; this allows for two of those datagrams to be lost.
    static constexpr Duration turnGrace = 3s;
    /// As long as a discovery broadcast keeps queries off; a peer that asks for longer gets this.
    static constexpr Duration discoveryHoldOff = 3s;
    /// How long a held claim keeps ours waiting before the printer is asked whether it is at work, and how often again.
    static constexpr Duration askPrinterAfter = 1s;
    static constexpr Duration askPrinterEvery = 3s;
    /// How long held claims are still believed after the printer said that it is idle. With the time before it was
    /// asked, that is as long as an honest holder may hold the printer before it connects: a query's holder waits out
    /// a cool-down of 10 s and a broadcast's 3 s. Well within the 20 s that a job waits for its turn.
    static constexpr Duration idleBelief = 12s;
    /// How long the printer's word at the door holds, and so how often it is asked again while it is at work.
    static constexpr Duration askAtTheDoorEvery = 1s;
    /// How long another computer's word that it holds a printer shows that the printer's work is its own: an honest
    /// holder says so every second, and this allows for two of those datagrams to be lost.
    static constexpr Duration holderHeardLately = turnGrace;

    /// What the printer's own status says, asked while another computer holds it.
    enum class PrinterActivity { atWork, idle, unknown };

    struct OwnClaim {
        qint64 ticket = 0;
        SteadyTime since;
        bool isHeld = false;
        std::optional<SteadyTime> unheldSince;   // While we wait: since when no claim ahead of ours has been held.
        std::optional<SteadyTime> heldBackSince; // Since when a claim that is held has kept this one waiting.
        bool isHeldBack = false;                 // As the last look found it.
        std::optional<SteadyTime> printerAskedAt;
        std::optional<SteadyTime> printerIdleSince; // Since when the printer has said that it is idle, unbroken.
        // What the printer said when the claims last let this one in, and when; asked again when that is stale.
        std::optional<SteadyTime> doorAskedAt;
        PrinterActivity doorSaid = PrinterActivity::unknown;
        bool isDoorAskDue = false;
        bool isKeptOutByPrinter = false; // As its last fresh word decided.
        // When another computer last said that it holds the printer, believed or not: what the sequence rule or a
        // full table drops is still a word that the printer's work may bear out.
        std::optional<SteadyTime> holderHeardAt;
    };

    enum class News { stale, plain, needsAnswer };

    ClaimLedger(QString identity, SteadyTime now) : m_identity(std::move(identity)), m_start(now) {}

    [[nodiscard]] const QString& identity() const { return m_identity; }

    /// Our own messages and repeated ones are stale, and so are those of a newcomer for which there is no room. An
    /// answer is due to a peer that may not know of us or our claim.
    News note(const LANMessage& message, const DatagramOrigin& origin, SteadyTime now, WallTime wallNow);

    /// Whether the claim on `ip` in `own` may now be held. Asked again and again while it waits, which is how it
    /// sees the turns ahead of it pass.
    [[nodiscard]] bool isOurTurn(const QString& ip, SteadyTime now);

    /// Whether the printer of our claim on `ip` should now be asked whether it is at work.
    [[nodiscard]] bool shouldAskPrinter(const QString& ip, SteadyTime now) const;
    /// What it said, asked for our claim on `ip`. True when it is the first word that the printer is idle while a held
    /// claim keeps ours waiting.
    bool notePrinterActivity(const QString& ip, PrinterActivity activity, SteadyTime now);
    /// Whether the printer itself keeps our claim on `ip` out, as the last look found it: it is at work for another.
    [[nodiscard]] bool isKeptOutByPrinter(const QString& ip) const;

    /// Set when there is a printer to ask; without one, the claims alone decide.
    bool asksPrinterAtTheDoor = false;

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
        SteadyTime firstHeard; // Of this claim, or of its last higher ticket.
        // It let one of our turns pass while it waited ahead of us, so our later claims do not wait for it: a claim
        // that never takes its turn would otherwise cost each of ours one. It ends with the claim, and whenever anyone
        // is heard holding the printer, since an honest claim may then have been waiting for that holder.
        bool hasLetATurnPass = false;
    };

    /// A claim that a release or another ticket ended, kept for a while in case its own renewal contradicts that.
    struct EndedClaim {
        PeerClaim claim;
        SteadyTime at;
    };

    /// A process as heard from one address. Anyone can write another's identity into a datagram, but what comes
    /// from elsewhere neither ends that one's claims nor silences it with a higher sequence number. A computer on two
    /// of our networks is heard as two peers, which say the same.
    struct PeerKey {
        QString identity;
        IPv4Address address;

        // By address first, so that the peers of one address are next to each other.
        bool operator<(const PeerKey& other) const {
            return std::tie(address.bits, identity) < std::tie(other.address.bits, other.identity);
        }
    };

    struct Peer {
        PeerSequence sequence;
        SteadyTime firstHeard; // This and the last heard are of datagrams that the sequence rule took.
        SteadyTime lastHeard;
        bool isSettled = false; // In the room of those that proved themselves.
        bool isOnThisComputer = false;
        // One of its claims was held, and no other on that printer, while the printer said that it was at work.
        bool isBorneOut = false;
        std::map<QString, PeerClaim> claims;
        std::map<QString, EndedClaim> ended; // By the printer's address.
    };

    using Peers = std::map<PeerKey, Peer>;

    void forgetOld(SteadyTime now, WallTime wallNow);
    /// Whether a newcomer from that address may be kept; it may cost another newcomer its place.
    [[nodiscard]] bool makeRoomForNewcomer(IPv4Address address);
    void forgetWeakestNewcomers();
    /// Moves a newcomer that has proven itself into the settled room, when there is room or it can be made.
    void settleIfProven(Peer& peer);
    [[nodiscard]] bool makeRoomInSettled();
    void forget(Peers::iterator peer);
    void noteRelease(const QString& ip, WallTime wallNow);
    /// Every claim on that printer is waited for again.
    void forgiveTurnsPassed(const QString& ip);
    /// Whether it calls for an answer.
    [[nodiscard]] bool noteClaim(Peer& peer, const LANMessage& message, SteadyTime now);
    /// Whether a datagram that came in below the peer's mark is still its word on a claim that it holds now.
    [[nodiscard]] static bool isOnLiveClaim(const Peer& peer, const LANMessage& message, SteadyTime now);
    /// Keeps what a release or another ticket ended.
    static void endClaim(Peer& peer, const QString& ip, const PeerClaim& claim, SteadyTime now);
    [[nodiscard]] bool mayHaveRivals(SteadyTime now) const;
    /// Whether the printer lets in a claim that the claims let in. Asks for its word when that is stale.
    [[nodiscard]] bool isPrinterFreeOfOthers(OwnClaim& ours, SteadyTime now);
    void noteHolder(const LANMessage& message, const DatagramOrigin& origin, SteadyTime now);

    const QString m_identity;
    const SteadyTime m_start;
    Peers m_peers;
    std::ptrdiff_t m_settled = 0;      // Of `m_peers`.
    bool m_isSettledRoomStuck = false; // Full of claimants, as the last look found it.
    std::set<QString> m_turnsPassedOn; // Printers on which a claim has let a turn pass.
    SteadyTime m_lastSweep = m_start - std::chrono::hours(1);
    std::map<QString, WallTime> m_releases;
    SteadyTime m_discoveryEnd = m_start;
};

}
