/*
 * Checks how computers on one network take turns at a printer, and how they tell each other which
 * printers are frozen. The ClaimLedger tests feed LANMessage datagrams to a ledger with explicit
 * times and ask isOurTurn, so they need not wait. The tests on OfflineLinks run the whole path on
 * a simulated clock and network: claims, sends, the printer's own status and the link state on
 * disk. Several cases add forged datagrams, which must cost honest computers neither a claim nor a
 * mark. The last test checks the rule by which a printer is judged frozen.
 */
#include "core/Compose.h"
#include "kit/Sandbox.h"
#include "link/FreezeRule.h"
#include "link/fakes/OfflineLinks.h"

#include <functional>
#include <thread>

namespace corvane::test {
namespace {

using Announce = PrinterLinkState::Announce;
using Type = LANMessage::Type;

class LANCoordinatorTest : public SandboxTest {
protected:
    const QString ip = "10.0.0.5";
    // Tests that need a clean ledger, or a second process, build another OfflineLinks on the same
    // runtime; the link state on disk is common to them.
    OfflineLinks links{runtime()};
};

TEST_F(LANCoordinatorTest, ofTwoSimultaneousClaimsExactlyOneWins) {
    const SteadyTime now = clock.steadyNow();
    // The lower ticket goes first, and equal tickets fall back on the identity: 4 puts b first, 5
    // is a tie that a wins, and 6 puts a first. Both ledgers must draw the same verdict from the
    // same two claims, or both computers would print at once, or neither.
    for (const qint64 ticketOfB : {4, 5, 6}) {
        ClaimLedger a("a", now);
        ClaimLedger b("b", now);
        a.own[ip] = {.ticket = 5, .since = now};
        b.own[ip] = {.ticket = ticketOfB, .since = now};
        a.note({.type = Type::claim, .sender = "b", .ip = ip, .ttl = 5s, .ticket = ticketOfB}, {}, now, {});
        b.note({.type = Type::claim, .sender = "a", .ip = ip, .ttl = 5s, .ticket = 5}, {}, now, {});

        // Neither may start right away: a rival's claim could still be on its way, and the settle
        // time leaves room for it.
        EXPECT_FALSE(a.isOurTurn(ip, now) || b.isOurTurn(ip, now));
        EXPECT_EQ(a.isOurTurn(ip, now + 1s), ticketOfB >= 5);
        EXPECT_EQ(b.isOurTurn(ip, now + 1s), ticketOfB < 5);
    }
}

/// Our claim is made at `start`; the peer's ways, one datagram a second, are in the table.
TEST_F(LANCoordinatorTest, aWaitingClaimYieldsForOneTurnOnly) {
    const SteadyTime start = clock.steadyNow();
    // Far above the peer's tickets, which stay below 60. By number alone our turn would not come
    // while the peer keeps claiming, so the waits in the table rest on other rules.
    const qint64 ourTicket = 1'000'000;
    // A ticket that rises is a new claim, made after ours, and goes behind us despite its low
    // number. One that falls is still the same claim and gains no extra time. A waiting claim gets
    // settleTime plus turnGrace to take the printer; one that holds it is waited for beyond that.
    const struct {
        const char* peer;
        std::function<LANMessage(int second)> says; // From 5 s before our claim.
        Duration waitedFor;                         // Nothing: still waiting after a minute.
    } cases[] = {
        {"prints a long job", [](int) { return LANMessage{.ticket = 7, .isHeld = true}; }, {}},
        {"holds and claims again", [](int second) { return LANMessage{.ticket = second, .isHeld = true}; }, 2s},
        {"waits before us and never takes it", [](int) { return LANMessage{.ticket = 7}; },
         ClaimLedger::settleTime + ClaimLedger::turnGrace},
        {"claims again before us", [](int second) { return LANMessage{.ticket = -second}; },
         ClaimLedger::settleTime + ClaimLedger::turnGrace},
        {"answers a newcomer with a lower ticket, then prints long",
         [](int second) { return LANMessage{.ticket = second < 2 ? 7 : 6, .isHeld = second >= 2}; },
         {}},
        {"prints, releases, claims again",
         [](int second) {
             return second == 3 ? LANMessage{.type = Type::release, .isHeld = true}
                                : LANMessage{.type = Type::claim, .ticket = second < 3 ? 7 : second, .isHeld = true};
         },
         3s},
    };
    for (const auto& [peer, says, waitedFor] : cases) {
        SCOPED_TRACE(peer);
        ClaimLedger ledger("ours", start - 1h);
        std::optional<Duration> waited;
        for (int second = -5; second < 60 && !waited; ++second) {
            const SteadyTime now = start + std::chrono::seconds(second);
            LANMessage message = says(second);
            // A case that names no type arrives here as hello and is meant as a claim.
            message.type = message.type == Type::hello ? Type::claim : message.type;
            message.sender = "peer";
            // The offset makes the numbers start at 95 and rise, so none is dropped as an old
            // copy.
            message.sequence = second + 100;
            message.ip = ip;
            message.ttl = 5s;
            ledger.note(message, {}, now, {});
            // Set after this second's datagram has been noted, so the peer's ticket is already
            // known when ours is made.
            if (second == 0)
                ledger.own[ip] = {.ticket = ourTicket, .since = now};
            // Looks ten times a second between two datagrams. The expected waits must therefore be
            // whole multiples of 100 ms to compare equal.
            for (Duration within{}; second >= 0 && within < 1s && !waited; within += 100ms) {
                if (ledger.isOurTurn(ip, now + within))
                    waited = std::chrono::seconds(second) + within;
            }
        }
        if (waitedFor == Duration{})
            EXPECT_FALSE(waited);
        else
            EXPECT_EQ(waited, waitedFor);
    }
}

TEST_F(LANCoordinatorTest, aClaimThatNeverTakesItsTurnCostsOneOfOursOnly) {
    const SteadyTime start = clock.steadyNow();
    ClaimLedger ledger("ours", start - 1h);
    const auto hear = [&](qint64 sequence, bool isHeld, Duration at) {
        ledger.note({.type = Type::claim,
                     .sender = "peer",
                     .sequence = sequence,
                     .ip = ip,
                     .ttl = 5s,
                     .ticket = 7,
                     .isHeld = isHeld},
                    {}, start + at, {});
    };
    const auto claimAt = [&](Duration at) { ledger.own[ip] = {.ticket = 100, .since = start + at}; };
    const Duration settle = ClaimLedger::settleTime;

    hear(1, false, -2s);
    claimAt(0s);
    EXPECT_FALSE(ledger.isOurTurn(ip, start + settle));
    // Heard at -2 s with 5 s to live, the claim would lapse at 3 s. This copy carries it on, so
    // that it is the grace that runs out and not the claim.
    hear(2, false, 2s);
    EXPECT_TRUE(ledger.isOurTurn(ip, start + settle + ClaimLedger::turnGrace));

    hear(3, false, 4s);
    claimAt(5s);
    // The peer has already let one turn pass, so the settle time alone is enough now, although its
    // ticket 7 is still below our 100.
    EXPECT_TRUE(ledger.isOurTurn(ip, start + 5s + settle));

    hear(4, true, 6s); // Once it takes the printer, it is waited for again.
    claimAt(6s);
    EXPECT_FALSE(ledger.isOurTurn(ip, start + 6s + settle));
}

/// A claim that let a turn pass may have waited for a holder that this computer does not hear, or for a release it
/// missed; it takes its turn the moment that ends, so it is waited for again once that may be so.
TEST_F(LANCoordinatorTest, aClaimThatLetATurnPassIsWaitedForAgainOnceItMayBeHonestlyAhead) {
    const struct {
        const char* meanwhile;
        LANMessage heard;
    } cases[] = {
        {"another held the printer", {.type = Type::claim, .sender = "holder", .ticket = 3, .isHeld = true}},
        {"it claimed anew, its release lost", {.type = Type::claim, .sender = "waiter", .ticket = 8}},
    };
    for (const auto& [meanwhile, heard] : cases) {
        SCOPED_TRACE(meanwhile);
        const SteadyTime start = clock.steadyNow();
        ClaimLedger ledger("ours", start - 1h);
        qint64 sequence = 0;
        const auto hear = [&](LANMessage message, Duration at) {
            message.sequence = ++sequence;
            message.ip = ip;
            message.ttl = 5s;
            ledger.note(message, {}, start + at, {});
        };
        const LANMessage waiting{.type = Type::claim, .sender = "waiter", .ticket = 7};
        // Makes a new claim and looks when the settle time ends, before the grace has run out.
        // True therefore means that the waiter was passed over.
        const auto isOurTurnSoon = [&](Duration claimedAt) {
            ledger.own[ip] = {.ticket = 100, .since = start + claimedAt};
            return ledger.isOurTurn(ip, start + claimedAt + ClaimLedger::settleTime);
        };

        hear(waiting, -1s);
        ASSERT_FALSE(isOurTurnSoon(0s));
        hear(waiting, 2s);
        // The waiter lets this turn go by. If nothing else happened, our next claim would pass it
        // after the settle time, as in the test above; the messages that follow must undo that.
        ASSERT_TRUE(ledger.isOurTurn(ip, start + ClaimLedger::settleTime + ClaimLedger::turnGrace));
        ledger.own.erase(ip);

        hear(heard, 4s);
        // The holder is gone before our next claim at 5 s, so the waiter alone can still stand in
        // our way.
        if (heard.isHeld)
            hear({.type = Type::release, .sender = heard.sender, .isHeld = true}, 4500ms);
        // Repeats the waiter's latest claim, with ticket 7 in the first case and 8 in the second,
        // so that it is alive when we claim.
        hear(waiting.sender == heard.sender ? heard : waiting, 5s);
        EXPECT_FALSE(isOurTurnSoon(5s));
    }
}

// Our claim came first, but the newcomer's slow clock gave it the lower ticket, 4000 against 5000.
// The ledger goes one below, to 3999, and returns needsAnswer so that the caller can tell the
// newcomer. The order of arrival is kept.
TEST_F(LANCoordinatorTest, aNewcomerWhoseClockIsBehindIsAnsweredWithALowerTicket) {
    const SteadyTime now = clock.steadyNow();
    ClaimLedger ledger("ours", now - 1h);
    ledger.own[ip] = {.ticket = 5000, .since = now};
    qint64 sequence = 0;
    const auto hear = [&](qint64 ticket, Duration after) {
        return ledger.note(
            {.type = Type::claim, .sender = "peer", .sequence = ++sequence, .ip = ip, .ttl = 5s, .ticket = ticket}, {},
            now + after, {});
    };
    EXPECT_EQ(ledger.note({.type = Type::hello, .sender = "peer", .sequence = ++sequence}, {}, now + 1s, {}),
              ClaimLedger::News::needsAnswer); // A new peer.
    EXPECT_EQ(hear(4000, 2s), ClaimLedger::News::needsAnswer);
    EXPECT_EQ(ledger.own[ip].ticket, 3999);
    // The new ticket must not start the settle time again: the claim keeps the moment at which it
    // was made.
    EXPECT_TRUE(ledger.isOurTurn(ip, now + 2s));

    // The same exchange from the newcomer's side: 3999 goes before its 4000, so it waits while we
    // print.
    ClaimLedger other("peer", now - 1h);
    other.own[ip] = {.ticket = 4000, .since = now + 2s};
    other.note({.type = Type::claim, .sender = "ours", .sequence = 1, .ip = ip, .ttl = 5s, .ticket = 3999}, {},
               now + 2s, {});
    EXPECT_FALSE(other.isOurTurn(ip, now + 3s));
}

/// More forged identities than the table holds, from one address or from many, before or after an honest computer's
/// claim, from its address or from another.
TEST_F(LANCoordinatorTest, aFloodOfNewcomersCostsNoClaim) {
    const DatagramOrigin honest{.address = {0x0A00'0032}};
    const struct {
        const char* flood;
        std::function<DatagramOrigin(int forged)> from;
        bool isAfterTheClaim = false;
    } cases[] = {
        {"from one address", [](int) { return DatagramOrigin{.address = {0x0A00'0042}}; }},
        {"from many addresses", [](int forged) { return DatagramOrigin{.address = {0x0A00'0100u + forged}}; }},
        {"from many addresses, after the claim",
         [](int forged) { return DatagramOrigin{.address = {0x0A00'0100u + forged}}; }, true},
        {"from the claimant's address, after the claim", [&](int) { return honest; }, true},
    };
    for (const auto& [flood, from, isAfterTheClaim] : cases) {
        SCOPED_TRACE(flood);
        const SteadyTime now = clock.steadyNow();
        ClaimLedger ledger("ours", now - 1h);
        // One number serves as the sequence and as the seconds since the start, so a renewal is
        // both newer and later.
        const auto claimHonestly = [&](qint64 sequence) {
            ledger.note({.type = Type::claim,
                         .sender = "honest",
                         .sequence = sequence,
                         .ip = ip,
                         .ttl = 5s,
                         .ticket = 7,
                         .isHeld = true},
                        honest, now + std::chrono::seconds(sequence), {});
        };
        // In two cases the claim is in the table before the flood and must not be pushed out. In
        // the others it has to find room in a table that is already full.
        if (isAfterTheClaim)
            claimHonestly(1);
        for (int forged = 0; forged < 600; ++forged)
            ledger.note({.type = Type::hello, .sender = compose("forged-{}", forged), .sequence = 1}, from(forged),
                        now + 1s, {});
        claimHonestly(2);
        // Our ticket is the higher one, 9 against 7, so a lost honest claim would show at once as
        // our turn.
        ledger.own[ip] = {.ticket = 9, .since = now + 2s};

        EXPECT_TRUE(ledger.hasPeerClaim(ip, now + 3s));
        EXPECT_FALSE(ledger.isOurTurn(ip, now + 3s));
        // What a forger sends later is turned away, or makes room by its own: the honest claim is still heard.
        ledger.note({.type = Type::hello, .sender = "forged-late", .sequence = 1}, from(0), now + 3s, {});
        claimHonestly(4);
        EXPECT_FALSE(ledger.isOurTurn(ip, now + 4s));
    }
}

/// Every datagram names its sender, so anyone can write another's identity into theirs.
TEST_F(LANCoordinatorTest, aClaimIsNotEndedOrSilencedFromAnotherAddress) {
    const DatagramOrigin honest{.address = {0x0A00'0032}};
    const DatagramOrigin forger{.address = {0x0A00'0042}};
    const SteadyTime now = clock.steadyNow();
    ClaimLedger ledger("ours", now - 1h);
    // Each message is signed honest, whoever sends it, so the origin alone tells the two computers
    // apart.
    const auto hear = [&](LANMessage message, const DatagramOrigin& from, Duration after) {
        message.sender = "honest";
        message.ip = ip;
        ledger.note(message, from, now + after, {});
    };
    hear({.type = Type::claim, .sequence = 1, .ttl = 5s, .ticket = 7, .isHeld = true}, honest, 0s);
    ledger.own[ip] = {.ticket = 9, .since = now};
    hear({.type = Type::release, .sequence = 2, .isHeld = true}, forger, 1s);
    // If this highest possible number were taken as the sender's latest, the honest renewals would
    // look like old copies and the claim would lapse.
    hear({.type = Type::hello, .sequence = std::numeric_limits<qint64>::max()}, forger, 1s);
    // The first claim lives for 5 s, so a claim still found at 8 s proves that these renewals,
    // numbered 3 to 9, were heard.
    for (int second = 2; second <= 8; ++second)
        hear({.type = Type::claim, .sequence = second + 1, .ttl = 5s, .ticket = 7, .isHeld = true}, honest,
             std::chrono::seconds(second));

    EXPECT_TRUE(ledger.hasPeerClaim(ip, now + 8s));
    EXPECT_FALSE(ledger.isOurTurn(ip, now + 8s));
    // Had the forged release been recorded, it could start a cooldown for a printer that is still
    // in use.
    EXPECT_FALSE(ledger.lastPeerRelease(ip));
}

/// Anyone can say that it released a printer, and that it is about to broadcast.
TEST_F(LANCoordinatorTest, onlyTheEndOfATurnThatWasHeardStartsACooldown) {
    // Two things are needed: an earlier claim from the same sender, and a release that says the
    // printer was held. The moment of taking it may have been missed, as in the third case,
    // because datagrams get lost.
    const struct {
        const char* peer;
        QList<LANMessage> says;
        bool startsCooldown;
    } cases[] = {
        {"held the printer", {{.type = Type::claim, .isHeld = true}, {.type = Type::release, .isHeld = true}}, true},
        {"was never heard", {{.type = Type::release, .isHeld = true}}, false},
        {"was not heard taking it", {{.type = Type::claim}, {.type = Type::release, .isHeld = true}}, true},
        {"only waited", {{.type = Type::claim}, {.type = Type::release}}, false},
        {"another identity held it",
         {{.type = Type::claim, .sender = "holder", .isHeld = true}, {.type = Type::release, .isHeld = true}},
         false},
    };
    for (const auto& [peer, says, startsCooldown] : cases) {
        SCOPED_TRACE(peer);
        const SteadyTime now = clock.steadyNow();
        ClaimLedger ledger("ours", now - 1h);
        qint64 sequence = 0;
        for (LANMessage message : says) {
            // The cases leave the sender empty unless a second identity plays a part.
            message.sender = message.sender.isEmpty() ? "peer" : message.sender;
            message.sequence = ++sequence;
            message.ip = ip;
            message.ttl = 5s;
            ledger.note(message, {}, now, clock.now());
        }
        EXPECT_EQ(ledger.lastPeerRelease(ip).has_value(), startsCooldown);
    }

    ClaimLedger ledger("ours", clock.steadyNow());
    ledger.note({.type = Type::discover, .sender = "peer", .sequence = 1, .ttl = 10s}, {}, clock.steadyNow(), {});
    // The end is counted from the moment the datagram was heard, by the ledger's own constant.
    EXPECT_EQ(ledger.peerDiscoveryEnd() - clock.steadyNow(), ClaimLedger::discoveryHoldOff);
}

TEST_F(LANCoordinatorTest, onlyAComputerWithNeighboursWaitsForRivals) {
    clock.advance(1s);
    const SteadyTime start = clock.steadyNow();
    // The claim returned is a temporary that goes with the statement, so the second call does not
    // run into the first. With no neighbour heard there is nobody to wait for and no time passes;
    // a single hello brings in the settle time.
    EXPECT_TRUE(links.lan.claim(ip, 20s));
    EXPECT_EQ(clock.steadyNow(), start);

    links.peers.hear({.type = Type::hello});
    EXPECT_TRUE(links.lan.claim(ip, 20s));
    EXPECT_EQ(clock.steadyNow() - start, ClaimLedger::settleTime);
}

TEST_F(LANCoordinatorTest, aPeersClaimHoldsUntilItIsReleasedOrExpires) {
    auto& printer = links.network.addPrinter(ip);
    // The ticket is far too high to go first, so it is being held that keeps the job out. The 1000
    // h are not taken at their word, since the second send gets through.
    LANMessage claim{.type = Type::claim, .ip = ip, .ttl = 1000h, .ticket = 1LL << 50, .isHeld = true};
    links.peers.hear(claim);
    EXPECT_EQ(links.tcp.send(ip, "job", {.lockWait = 2s}).end, TCP9100::SendResult::End::busy);
    // A job that gave up before its turn must say that it held nothing, or its release would start
    // a cooldown on the other computers.
    EXPECT_FALSE(links.peers.sent(Type::release).last().isHeld);
    EXPECT_THAT(printer.sessions(), ElementsAre("\x1b!?")); // Asked whether it prints; it did not say.
    EXPECT_TRUE(links.tcp.send(ip, "job", {}).isDelivered());

    links.peers.hear(claim);
    links.peers.hear({.type = Type::release, .ip = ip});
    claim.sender = "peer";
    // Number 2 lies behind the release that was just heard, so this copy must not bring the claim
    // back to life.
    claim.sequence = 2;
    links.peers.hear(claim.encode()); // A late copy.
    EXPECT_FALSE(links.lan.isClaimedByPeer(ip));
    EXPECT_EQ(links.traffic.cooldownRemaining(ip, clock.now()), 0s);
}

/// Anyone can send a held claim and keep renewing it; the printer's own status is the judge of it. Here the claimant
/// renews its claim whenever the printer is asked.
TEST_F(LANCoordinatorTest, aHeldClaimKeepsAJobWaitingWhileThePrinterSaysItPrints) {
    // The answers can hold NUL bytes and are built with an explicit length, because a plain C
    // string would end at the NUL.
    const struct {
        const char* status;
        QByteArray answer;
        bool isDelivered;
    } cases[] = {{"printing", "\x20", false},
                 {"idle", QByteArray(1, '\0'), true},
                 {"idle, padded", QByteArray("\xFF\x00\xFF", 3), true}};
    for (const auto& [status, answer, isDelivered] : cases) {
        SCOPED_TRACE(status);
        OfflineLinks fresh(runtime());
        const LANMessage claim{.type = Type::claim, .ip = ip, .ttl = 10s, .ticket = 1, .isHeld = true};
        auto& printer = fresh.network.addPrinter(ip);
        // The status question alone gets an answer, and asking it also renews the claim, so the
        // claim does not simply lapse while the job waits.
        printer.respondWith([&](const QByteArray& written) {
            if (written.startsWith("\x1b!?"))
                fresh.peers.hear(claim);
            return written.startsWith("\x1b!?") ? answer : QByteArray();
        });
        fresh.peers.hear(claim);
        const SteadyTime start = clock.steadyNow();
        EXPECT_EQ(fresh.tcp.send(ip, "job", {}).isDelivered(), isDelivered);
        // A NUL is given a moment, in case it was padding before the status; and the printer is asked once more when
        // the claims let the job in, its last word being older than a second.
        if (isDelivered)
            EXPECT_LT(clock.steadyNow() - start,
                      ClaimLedger::settleTime + ClaimLedger::askPrinterAfter + ClaimLedger::idleBelief + 600ms);
        EXPECT_EQ(printer.received().contains("job"), isDelivered);
        // The answering function refers to locals of this round, such as the claim, that are
        // destroyed before the links are, so it is taken out first.
        printer.respondWith(nullptr);
    }
}

/// A forger lowers an honest holder's mark with three numbers far below its own, so that its renewals are dropped. The
/// printer, at work, still keeps the job out; and for no longer than the job waits for its turn.
TEST_F(LANCoordinatorTest, aPrinterAtWorkForAnUnheardHolderKeepsAJobOutForItsWaitAtMost) {
    constexpr qint64 farBelow = -(1LL << 62);
    qint64 renewal = 100;
    // Passed on as encoded bytes, so that the sender and the sequence number stay as they are set
    // here.
    const auto holderSays = [&](LANMessage message) {
        message.sender = "holder";
        links.peers.hear(message.encode());
    };
    const LANMessage held{.type = Type::claim, .ip = ip, .ttl = 5s, .ticket = 7, .isHeld = true};
    auto& printer = links.network.addPrinter(ip);
    printer.respondWith([&](const QByteArray& written) { // It renews whenever the printer is asked, which prints.
        if (!written.startsWith("\x1b!?"))
            return QByteArray();
        LANMessage renewed = held;
        // The renewals, 101, 102 and so on, follow the first 100 in good order; it is the lowered
        // mark that makes the ledger drop them.
        renewed.sequence = ++renewal;
        holderSays(renewed);
        return QByteArray("\x20");
    });
    LANMessage first = held;
    first.sequence = renewal;
    holderSays(first);
    for (qint64 number = farBelow; number < farBelow + 3; ++number)
        holderSays({.type = Type::hello, .sequence = number});

    const SteadyTime start = clock.steadyNow();
    // The printer's status can delay the job but not for good: the send gives up as busy once its
    // 20 s are over, with one second of leeway in the check.
    EXPECT_EQ(links.tcp.send(ip, "job", {.lockWait = 20s}).end, TCP9100::SendResult::End::busy);
    EXPECT_LT(clock.steadyNow() - start, 21s);
    EXPECT_FALSE(printer.received().contains("job"));
    EXPECT_FALSE(links.lan.isClaimedByPeer(ip)); // The claims alone would have let it in.
    printer.respondWith(nullptr);
}

TEST_F(LANCoordinatorTest, aHeldClaimIsSentAgain) {
    // Kept in a variable, so that the claim is still held while the clock moves on.
    const auto claim = links.lan.claim(ip, 1s);
    const qsizetype before = links.peers.sent(Type::claim).size();
    // Each try moves the simulated clock on by a second. At least two more claims are asked for,
    // so that one late datagram does not pass for regular renewal.
    EXPECT_TRUE(eventually([&] {
        clock.sleepFor(1s);
        return links.peers.sent(Type::claim).size() > before + 1;
    }));
    EXPECT_TRUE(links.peers.sent(Type::claim).last().isHeld);
}

TEST_F(LANCoordinatorTest, malformedDatagramsAreDropped) {
    const QByteArray good =
        R"({"v":1,"type":"claim","from":"a","seq":1,"ip":"10.0.0.5","ttl":5,"ticket":7,"held":true})";
    // Has to succeed first, or the damaged copies could be refused for a reason that has nothing
    // to do with the damage.
    ASSERT_TRUE(LANMessage::decode(good));
    // One change at a time: the version, the type, an empty sender, a bad address, a number as
    // text, a truth value as a number, and a missing end. Values of the wrong type are refused,
    // not converted.
    const std::pair<const char*, const char*> damages[] = {
        {R"("v":1)", R"("v":2)"}, {"claim", "grab"}, {R"("a")", R"("")"}, {"10.0.0.5", "../x"},
        {":5,", R"(:"5",)"},      {"true", "1"},     {"}", ""},
    };
    for (const auto& [from, to] : damages)
        EXPECT_FALSE(LANMessage::decode(QByteArray(good).replace(from, to))) << to;
}

TEST_F(LANCoordinatorTest, onlyOurOwnFreezeMarksAreAnnounced) {
    links.state.markFrozen(ip, "Dock", clock.now());
    // Marking a frozen printer again changes nothing: the log below still says Dock, and there is
    // no second announcement.
    links.state.markFrozen(ip, "Again", clock.now());
    links.peers.hear({.type = Type::frozen, .ip = "10.0.0.6", .name = "Desk"});
    EXPECT_THAT(links.state.frozenIPs(), UnorderedElementsAre(ip, "10.0.0.6"));

    clock.advance(42s);
    links.state.clearFrozen(ip, Announce::yes);
    // Stays silent although it is asked to announce, because this mark came from a peer and not
    // from here.
    links.state.clearFrozen("10.0.0.6", Announce::yes);
    EXPECT_THAT(links.state.frozenIPs(), IsEmpty());
    EXPECT_EQ(links.peers.sent(Type::frozen).size(), 1);
    EXPECT_EQ(links.peers.sent(Type::cleared).size(), 1);
    EXPECT_THAT(log.text(), HasText("Dock (10.0.0.5): answering discovery again after 42 s — cleared"));
}

TEST_F(LANCoordinatorTest, aPrinterThatAnswersAnyProcessHereIsNotFrozenOnAPeersWord) {
    // A temporary set of links plays another process, and its note of the reply must be readable
    // here. The peer's word is refused while that reply is fresh and believed 30 s later.
    OfflineLinks(runtime()).lan.freezeGuard.noteReply(ip, clock.now());
    links.peers.hear({.type = Type::frozen, .ip = ip});
    EXPECT_FALSE(links.state.isFrozen(ip));

    clock.advance(30s);
    links.peers.hear({.type = Type::frozen, .ip = ip});
    EXPECT_TRUE(links.state.isFrozen(ip));
    links.peers.hear({.type = Type::cleared, .ip = ip});
    EXPECT_FALSE(links.state.isFrozen(ip));
}

/// Anyone can say that any number of printers are frozen, from one address or from many.
TEST_F(LANCoordinatorTest, aFloodOfForgedFreezesCostsNoOtherComputersWord) {
    // 270 forged marks are more than the 256 that are kept, so some have to go. The second flood
    // sends up to four from one address and so uses 68 addresses.
    const struct {
        const char* flood;
        std::function<DatagramOrigin(int forged)> from;
    } cases[] = {
        {"from one address", [](int) { return DatagramOrigin{.address = {0x0A00'0042}}; }},
        {"from many addresses", [](int forged) { return DatagramOrigin{.address = {0x0A00'0100u + forged / 4}}; }},
    };
    for (const auto& [flood, from] : cases) {
        SCOPED_TRACE(flood);
        OfflineLinks fresh(runtime());
        // The state on disk outlasts the previous round, so its marks are cleared first, without
        // telling the peers.
        for (const QString& frozen : fresh.state.frozenIPs())
            fresh.state.clearFrozen(frozen, Announce::no);
        fresh.state.markFrozen(ip, "Dock", clock.now());
        for (int forged = 0; forged < 270; ++forged) {
            fresh.peers.hear({.type = Type::frozen, .ip = compose("10.9.{}.{}", forged / 200, forged % 200)},
                             from(forged));
            clock.advance(10ms);
        }
        // Arrives when the flood has filled the table and must still find room, while Dock, marked
        // before the flood, must not be pushed out.
        fresh.peers.hear({.type = Type::frozen, .ip = "10.0.0.7", .name = "Desk"});

        EXPECT_TRUE(fresh.state.isFrozen("10.0.0.7"));
        EXPECT_TRUE(fresh.state.isFrozen(ip));
        EXPECT_LE(fresh.state.frozenIPs().size(), 256);
    }
}

TEST_F(LANCoordinatorTest, writersOfTheLinkStateLoseNoMarks) {
    writeFile(paths.supportFile("printer-link-state.json"), R"({"frozen": {"10.0.0.1": 7}, "unanswered": []})");
    OfflineLinks other(runtime());
    // Two writers change one file at the same time, one adding answers and the other marks. Saving
    // a copy that was read too early would wipe out the other's entries.
    std::jthread rival([&] {
        for (int host = 0; host < 20; ++host)
            other.state.recordDiscoveryAnswer(compose("10.0.1.{}", host), clock.now());
    });
    for (int host = 0; host < 20; ++host)
        links.state.markFrozen(compose("10.0.2.{}", host), "Dock", clock.now());
    // Writing has to be over before the entries are counted. Each writer's entries are then looked
    // up through the other's state, so they must have reached the file.
    rival.join();

    EXPECT_EQ(other.state.frozenIPs().size(), 20);
    for (int host = 0; host < 20; ++host)
        EXPECT_TRUE(links.state.hasAnsweredDiscovery(compose("10.0.1.{}", host)));
}

TEST(FreezeRule, aPrinterFreezesOnlyOnLastingEvidence) {
    using namespace FreezeRule;
    // The first row sits exactly on the limits: 4 and 30 s freeze, while 3 or 29 s lead to no
    // action. With all three flags false the verdict is offline.
    const std::pair<Evidence, Verdict> cases[] = {
        {{4, 30s, true, false, true}, Verdict::freeze},    {{3, 30s, true, false, true}, Verdict::noAction},
        {{4, 29s, true, false, true}, Verdict::noAction},  {{4, 30s, false, true, true}, Verdict::noAction},
        {{4, 30s, true, false, false}, Verdict::noAction}, {{4, 30s, false, false, false}, Verdict::offline},
    };
    for (const auto& [evidence, expected] : cases)
        EXPECT_EQ(verdict(evidence), expected);

    // A freeze verdict is pending at first, and the time at which it began is carried along
    // unchanged: 4 s later it still waits, 5 s later it marks. An offline verdict drops that time,
    // so a later freeze has to last its 5 s afresh.
    const WallTime start;
    EXPECT_EQ(step(Verdict::freeze, std::nullopt, start), (Decision{Step::pending, start}));
    EXPECT_EQ(step(Verdict::freeze, start, start + 4s), (Decision{Step::pending, start}));
    EXPECT_EQ(step(Verdict::freeze, start, start + 5s), Decision{Step::markFrozen});
    EXPECT_EQ(step(Verdict::offline, start, start), (Decision{Step::offline, std::nullopt, true}));
    EXPECT_EQ(step(Verdict::noAction, start, start), Decision());
}

}
}
