#include "core/Compose.h"
#include "kit/Sandbox.h"
#include "link/ClaimLedger.h"

#include <functional>

namespace corvane::test {
namespace {

using Activity = ClaimLedger::PrinterActivity;
using Type = LANMessage::Type;

/// What another computer says on the LAN is believed only as far as it could be true.
class PeerWordTest : public SandboxTest {
protected:
    const QString ip = "10.0.0.5";
    const DatagramOrigin honest{.address = {0x0A00'0032}};
    const SteadyTime start = clock.steadyNow();
    std::optional<ClaimLedger> m_ledger{std::in_place, "ours", start - 1h};
    ClaimLedger& ledger = *m_ledger;

    void forgetAll() { m_ledger.emplace("ours", start - 1h); }

    /// The honest peer's held claim, sent every second from `from` to `until`, numbered by the second from 100 up.
    void holdHonestly(int from, int until, qint64 ticket = 7) {
        for (int second = from; second <= until; ++second)
            hear({.type = Type::claim,
                  .sender = "honest",
                  .sequence = 100 + second,
                  .ttl = 5s,
                  .ticket = ticket,
                  .isHeld = true},
                 honest, std::chrono::seconds(second));
    }

    ClaimLedger::News hear(LANMessage message, const DatagramOrigin& from, Duration at) {
        message.ip = message.ip.isEmpty() ? ip : message.ip;
        return ledger.note(message, from, start + at, clock.now());
    }
};

TEST_F(PeerWordTest, aSequenceIsBelievedAsFarAsItsSenderCouldHaveCounted) {
    const struct {
        const char* heard;
        QList<std::pair<qint64, Duration>> datagrams; // After a first one numbered 10, at 0 s.
        QList<bool> admitted;
    } cases[] = {
        {"honest, with some lost", {{11, 1s}, {12, 2s}, {40, 3s}}, {true, true, true}},
        {"a repeat and a late copy", {{12, 1s}, {12, 1s}, {11, 1s}, {13, 2s}}, {true, false, false, true}},
        {"far ahead, then the peer", {{1LL << 62, 1s}, {11, 1s}}, {false, true}},
        {"the ends of the range",
         {{std::numeric_limits<qint64>::max(), 0s}, {std::numeric_limits<qint64>::min(), 0s}, {9, 0s}, {11, 1s}},
         {false, false, false, true}},
        {"long silent", {{10 + PeerSequence::mostStep(60s), 60s}}, {true}},
        // A forger raises the mark by what it may, and the peer's own rising numbers put it back.
        {"a jump that could be true, then the peer",
         {{26, 0s}, {11, 1s}, {12, 2s}, {13, 3s}, {14, 4s}},
         {true, false, false, true, true}},
        // One that listens raises the mark just past each of the peer's datagrams: the peer's run still counts.
        {"a forger that listens, after each of the peer's",
         {{11, 1s}, {13, 1100ms}, {12, 2s}, {14, 2100ms}, {13, 3s}, {15, 3100ms}, {14, 4s}},
         {true, true, false, true, false, true, true}},
    };
    for (const auto& [heard, datagrams, admitted] : cases) {
        SCOPED_TRACE(heard);
        PeerSequence sequence{.mark = 10};
        Duration lastBelieved{};
        QList<bool> results;
        for (const auto& [number, at] : datagrams) {
            results += sequence.admit(number, at - lastBelieved);
            lastBelieved = results.last() ? at : lastBelieved;
        }
        EXPECT_EQ(results, admitted);
    }
}

/// The honest computer holds the printer and keeps saying so; a forger writes its name and its address into a
/// datagram. Its control is the honest release.
TEST_F(PeerWordTest, aForgedWordInAPeersNameAndAddressCostsItsClaimNothing) {
    const struct {
        const char* forger;
        LANMessage says;
        bool endsTheTurn;
    } cases[] = {
        {"releases with a sequence far ahead", {.type = Type::release, .sequence = 1LL << 62, .isHeld = true}, false},
        {"releases with the next sequence", {.type = Type::release, .sequence = 103, .isHeld = true}, false},
        {"claims anew with a higher ticket", {.type = Type::claim, .sequence = 104, .ttl = 5s, .ticket = 9}, false},
        {"claims with a lower ticket",
         {.type = Type::claim, .sequence = 104, .ttl = 5s, .ticket = 6, .isHeld = true},
         false},
        {"releases as the peer itself does", {.type = Type::release, .sequence = 103, .isHeld = true}, true},
    };
    for (const auto& [forger, says, endsTheTurn] : cases) {
        SCOPED_TRACE(forger);
        forgetAll();
        holdHonestly(0, 2);
        ledger.own[ip] = {.ticket = 50, .since = start + 2s};
        LANMessage forged = says;
        forged.sender = "honest";
        hear(forged, honest, 2500ms);
        if (endsTheTurn) {
            EXPECT_TRUE(ledger.isOurTurn(ip, start + 3s));
            continue;
        }
        holdHonestly(3, 8);
        EXPECT_TRUE(ledger.hasPeerClaim(ip, start + 8s));
        EXPECT_FALSE(ledger.isOurTurn(ip, start + 8s));
        hear({.type = Type::release, .sender = "honest", .sequence = 109, .isHeld = true}, honest, 8500ms);
        EXPECT_TRUE(ledger.isOurTurn(ip, start + 9s)); // Its own release is heard, after all.
    }
}

/// A forger that hears the honest computer follows each of its datagrams with one numbered just past it, so that the
/// next honest one always comes in below the mark.
TEST_F(PeerWordTest, aForgerThatListensCannotSilenceAPeer) {
    ledger.own[ip] = {.ticket = 50, .since = start + 2s};
    for (int second = 0; second <= 7; ++second) {
        holdHonestly(second, second);
        hear({.type = Type::hello, .sender = "honest", .sequence = 102 + second}, honest,
             std::chrono::seconds(second) + 100ms);
    }
    EXPECT_TRUE(ledger.hasPeerClaim(ip, start + 7s));
    EXPECT_FALSE(ledger.isOurTurn(ip, start + 7s));
    // Its release comes second in a run below the mark, which alone would not yet put the mark back.
    hear({.type = Type::release, .sender = "honest", .sequence = 108, .isHeld = true}, honest, 7500ms);
    EXPECT_TRUE(ledger.isOurTurn(ip, start + 8s));
}

/// A held claim keeps ours waiting while the printer says that it is at work; its word is asked for once the claim has
/// kept ours waiting a second, and again every few.
TEST_F(PeerWordTest, aHeldClaimIsBelievedWhileThePrinterBearsItOut) {
    const Duration asked = ClaimLedger::settleTime + ClaimLedger::askPrinterAfter;
    const Duration firstIdleAfter20s = asked + 7 * ClaimLedger::askPrinterEvery;
    const struct {
        const char* printer;
        std::function<Activity(Duration at)> says;
        std::optional<Duration> turnAt;
    } cases[] = {
        {"prints", [](Duration) { return Activity::atWork; }, std::nullopt},
        {"gives no answer", [](Duration) { return Activity::unknown; }, std::nullopt},
        {"is idle", [](Duration) { return Activity::idle; }, asked + ClaimLedger::idleBelief},
        {"is idle while the holder waits out a cool-down, then prints",
         [](Duration at) { return at < 10s ? Activity::idle : Activity::atWork; }, std::nullopt},
        {"prints, then is idle and says so for good",
         [](Duration at) { return at < 20s ? Activity::atWork : Activity::idle; },
         firstIdleAfter20s + ClaimLedger::idleBelief},
    };
    for (const auto& [printer, says, turnAt] : cases) {
        SCOPED_TRACE(printer);
        forgetAll();
        ledger.own[ip] = {.ticket = 50, .since = start};
        std::optional<Duration> turn;
        QList<Duration> asks;
        for (Duration at = 0s; at < 60s && !turn; at += 100ms) {
            if (at % 1s == 0s)
                hear({.type = Type::claim,
                      .sender = "holder",
                      .sequence = 1 + at / 1s,
                      .ttl = 5s,
                      .ticket = 7,
                      .isHeld = true},
                     honest, at);
            if (ledger.shouldAskPrinter(ip, start + at)) {
                asks += at;
                (void)ledger.notePrinterActivity(ip, says(at), start + at);
            }
            if (ledger.isOurTurn(ip, start + at))
                turn = at;
        }
        EXPECT_EQ(turn, turnAt);
        ASSERT_FALSE(asks.isEmpty());
        EXPECT_EQ(asks.first(), asked);
        EXPECT_EQ(asks.size() > 1 ? asks[1] - asks[0] : ClaimLedger::askPrinterEvery, ClaimLedger::askPrinterEvery);
    }
}

/// Claims order the line, but a forger can make an honest holder's word go unheard: three numbers far below its own
/// lower its mark, so that each of its renewals is "far ahead". The printer is asked when the claims let ours in.
TEST_F(PeerWordTest, thePrinterAtWorkKeepsOurTurnWhileAnotherSaysThatItHoldsIt) {
    constexpr qint64 farBelow = -(1LL << 62);
    const struct {
        const char* printer;
        bool canBeAsked;
        Activity says;
        Duration ourClaimAt;
        int lastRenewal; // Of the holder, in seconds; each comes in far ahead of its mark.
        bool isOurTurn;
    } cases[] = {
        {"is at work, while the holder says that it holds it", true, Activity::atWork, 7s, 9, false},
        {"is idle", true, Activity::idle, 7s, 9, true},
        // It may be at work for the holder, whose session ends once it stops saying so.
        {"gives no answer, while the holder says that it holds it", true, Activity::unknown, 7s, 9, false},
        {"gives no answer, and nobody has said so since our claim", true, Activity::unknown, 7s, 6, true},
        {"is at work, and nobody has said so since our claim: our own labels", true, Activity::atWork, 7s, 6, true},
        {"is at work, and our claim is too young to have heard a holder", true, Activity::atWork, 8500ms, 6, false},
        {"cannot be asked", false, Activity::atWork, 7s, 9, true},
    };
    const SteadyTime at = start + 9s;
    for (const auto& [printer, canBeAsked, says, ourClaimAt, lastRenewal, isOurTurn] : cases) {
        SCOPED_TRACE(printer);
        forgetAll();
        ledger.asksPrinterAtTheDoor = canBeAsked;
        holdHonestly(0, 2);
        for (qint64 number = farBelow; number < farBelow + 3; ++number)
            hear({.type = Type::hello, .sender = "honest", .sequence = number}, honest, 2500ms);
        ledger.own[ip] = {.ticket = 50, .since = start + ourClaimAt};
        holdHonestly(3, lastRenewal);
        ASSERT_FALSE(ledger.hasPeerClaim(ip, at)); // The claims no longer know of the holder.

        const bool isLetInByClaims = ledger.isOurTurn(ip, at);
        EXPECT_EQ(ledger.shouldAskPrinter(ip, at), canBeAsked);
        if (canBeAsked) {
            EXPECT_FALSE(isLetInByClaims); // Not before the printer has had its say.
            (void)ledger.notePrinterActivity(ip, says, at);
        }
        EXPECT_EQ(ledger.isOurTurn(ip, at), isOurTurn);
        EXPECT_EQ(ledger.isKeptOutByPrinter(ip), !isOurTurn);
    }
}

/// Forged claim-holders fill the table, from 64 addresses or from the honest computer's own; another computer that was
/// not heard before then claims another printer, and one of the first claims the printer bore out stays.
TEST_F(PeerWordTest, aFloodOfClaimHoldersCostsNoHonestClaimItsPlace) {
    const QString other = "10.0.0.6";
    const DatagramOrigin newcomer{.address = {0x0A00'0077}};
    const auto forge = [&](int round, int forged, Duration at) {
        hear({.type = Type::claim,
              .sender = compose("forged-{}-{}", round, forged),
              .sequence = 1,
              .ip = "10.0.0.9",
              .ttl = 10s,
              .ticket = 1,
              .isHeld = true},
             {.address = {0x0A00'0100u + forged % 64}}, at);
    };
    hear({.type = Type::claim, .sender = "borne", .sequence = 1, .ttl = 5s, .ticket = 3, .isHeld = true},
         {.address = {0x0A00'0100}}, 0s);
    ledger.own[ip] = {.ticket = 50, .since = start - 1s};
    ASSERT_FALSE(ledger.isOurTurn(ip, start));
    ASSERT_TRUE(ledger.shouldAskPrinter(ip, start + 1s));
    (void)ledger.notePrinterActivity(ip, Activity::atWork, start + 1s);

    for (int forged = 0; forged < 600; ++forged)
        forge(0, forged, 1s + std::chrono::milliseconds(forged));
    ledger.own[other] = {.ticket = 50, .since = start + 3s};
    for (int second = 2; second <= 6; ++second) {
        hear({.type = Type::claim,
              .sender = "newcomer",
              .sequence = second,
              .ip = other,
              .ttl = 5s,
              .ticket = 7,
              .isHeld = true},
             newcomer, std::chrono::seconds(second));
        hear({.type = Type::claim, .sender = "borne", .sequence = second, .ttl = 5s, .ticket = 3, .isHeld = true},
             {.address = {0x0A00'0100}}, std::chrono::seconds(second));
        for (int forged = 0; forged < 600; ++forged) // New names, which honest claims must not make way for.
            forge(second, forged, std::chrono::seconds(second) + std::chrono::milliseconds(forged));
    }
    EXPECT_FALSE(ledger.isOurTurn(other, start + 7s));
    ledger.own.erase(ip);
    ledger.own[ip] = {.ticket = 50, .since = start + 7s};
    EXPECT_FALSE(ledger.isOurTurn(ip, start + 7s));
}

/// A computer runs a few processes: more identities than that from one address are a flood, and what it pushes out is
/// its own. Here a late copy of another computer's released claim must still be known as late.
TEST_F(PeerWordTest, aFloodFromOneAddressPushesOutOnlyItsOwn) {
    const LANMessage claim{.type = Type::claim, .sender = "honest", .sequence = 1, .ttl = 5s, .ticket = 7};
    hear(claim, honest, 0s);
    hear({.type = Type::release, .sender = "honest", .sequence = 2}, honest, 0s);
    for (int forged = 0; forged < 600; ++forged)
        hear({.type = Type::hello, .sender = compose("forged-{}", forged), .sequence = 1}, {.address = {0x0A00'0042}},
             1s);
    EXPECT_EQ(hear(claim, honest, 2s), ClaimLedger::News::stale);
    EXPECT_FALSE(ledger.hasPeerClaim(ip, start + 2s));
}

/// While the printer is at work, a forger's claims are held on it beside the honest one, so none of them is borne out;
/// and one address can have no more of those than a computer has processes, so a newcomer from elsewhere finds room.
TEST_F(PeerWordTest, aFloodFromOneAddressWhileThePrinterWorksLeavesRoomForANewcomer) {
    const QString other = "10.0.0.6";
    ledger.own[ip] = {.ticket = 50, .since = start - 1s};
    hear({.type = Type::claim, .sender = "honest", .sequence = 1, .ttl = 10s, .ticket = 3, .isHeld = true}, honest, 0s);
    for (int forged = 0; forged < 600; ++forged)
        hear({.type = Type::claim,
              .sender = compose("forged-{}", forged),
              .sequence = 1,
              .ttl = 10s,
              .ticket = 1,
              .isHeld = true},
             {.address = {0x0A00'0042}}, 0s);
    ASSERT_FALSE(ledger.isOurTurn(ip, start));
    ASSERT_TRUE(ledger.shouldAskPrinter(ip, start + 1s));
    (void)ledger.notePrinterActivity(ip, Activity::atWork, start + 1s);

    ledger.own[other] = {.ticket = 50, .since = start + 2s};
    hear(
        {.type = Type::claim, .sender = "newcomer", .sequence = 1, .ip = other, .ttl = 5s, .ticket = 7, .isHeld = true},
        {.address = {0x0A00'0077}}, 2s);
    EXPECT_FALSE(ledger.isOurTurn(other, start + 3s));
}

}
}
