/*
 * Checks how a printer's frozen mark is made, questioned, kept and dropped, depending on whether a
 * peer's message or this computer set it. Reports come in through `links.peers.hear` and become
 * marks in `links.state`, which are also saved to disk; sends, queries and probes then meet the
 * mark and may first put a discovery probe to the scripted printer. The tests advance the clock by
 * hand, so the order of hearing, waiting and asking decides each outcome. The last test checks the
 * timing rule alone, without links or a printer.
 */
#include "core/Json.h"
#include "kit/Sandbox.h"
#include "link/CrossProcessLock.h"
#include "link/FreezeRule.h"
#include "link/TCPTransfer.h"
#include "link/fakes/OfflineLinks.h"

namespace corvane::test {
namespace {

using Announce = PrinterLinkState::Announce;
using Type = LANMessage::Type;
using SendEnd = TCP9100::SendResult::End;

class PeerFreezeTest : public SandboxTest {
protected:
    // Reads the file afresh, so a check sees what reached the disk; without a "frozen" key the
    // result is an empty object.
    [[nodiscard]] QJsonObject savedMarks() const {
        return Json::readFile(paths.supportFile("printer-link-state.json"))["frozen"].toObject();
    }

    const QString ip = "10.0.0.5";
    OfflineLinks links{runtime()};
    // Initialized from `links` and `ip`, so it must stay declared after both.
    ScriptedPrinter& printer = links.network.addPrinter(ip);
};

TEST_F(PeerFreezeTest, aPeersWordIsPutToThePrinterBeforeItKeepsAJobOut) {
    links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"});
    EXPECT_TRUE(links.state.isFrozen(ip));
    EXPECT_TRUE(savedMarks()[ip].toObject()["byPeer"].toBool());

    EXPECT_TRUE(links.tcp.send(ip, "job", {}).isDelivered());
    EXPECT_EQ(printer.sessions().size(), 1);
    EXPECT_FALSE(links.state.isFrozen(ip));
    EXPECT_THAT(log.text(), HasText("Dock (10.0.0.5): frozen for another computer, but it answers discovery here"));
    links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"}); // Taken for the same lie.
    EXPECT_FALSE(links.state.isFrozen(ip));

    // A printer that is silent here too stays out of reach, and a line of jobs asks it once.
    links.network.freeze(ip);
    // The same report was ignored a moment ago; 30 s later it marks the printer again.
    clock.advance(30s);
    links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"});
    const int probes = links.network.discoveryProbes(ip);
    EXPECT_EQ(links.tcp.send(ip, "job", {}).end, SendEnd::refusedFrozen);
    // Even a forced command is refused, on the silence that the send just met, without a second
    // probe.
    EXPECT_EQ(links.query.command(ip, "SELFTEST", PrinterTCPQuery::Force::yes, "test").end,
              PrinterTCPQuery::End::refusedFrozen);
    EXPECT_EQ(links.network.discoveryProbes(ip), probes + 1);
    EXPECT_EQ(printer.sessions().size(), 1);

    // So does the engine's look at which printers there are.
    links.network.freeze(ip, false);
    // Until the silent answer expires, the probe would be refused without asking. The mark itself
    // is still within its bound, so it is the printer's answer that lifts it.
    clock.advance(FreezeRule::silentAnswerStands);
    EXPECT_EQ(links.tcp.probePrinter(ip, 1s), TCP9100::Probe::listening);
    EXPECT_FALSE(links.state.isFrozen(ip));
}

/// The question is a discovery probe, which can hang a printer that is busy answering a query.
TEST_F(PeerFreezeTest, thePrinterIsAskedOnlyWhileNobodyElseIsAtIt) {
    using QueryEnd = PrinterTCPQuery::End;
    links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"});
    {
        const auto otherProcess = CrossProcessLock::acquire(runtime(), TCPTransfer::lockKey(ip), 0s);
        ASSERT_TRUE(otherProcess);
        // Busy, not refusedFrozen: the lock is needed before the mark is put to the printer.
        EXPECT_EQ(links.tcp.send(ip, "job", {.lockWait = 2s}).end, SendEnd::busy);
        EXPECT_EQ(links.query.exchange({.ip = ip, .payload = "~!T", .lockWait = 2s}).end, QueryEnd::busy);
        EXPECT_EQ(links.tcp.probePrinter(ip, 1s), TCP9100::Probe::inUse);
    }
    LANMessage peersClaim{.type = Type::claim, .ip = ip, .ttl = 10s, .ticket = 7, .isHeld = true};
    // The process lock is free again, so from here the peer's held claim alone keeps the printer
    // busy.
    links.peers.hear(peersClaim);
    EXPECT_EQ(links.tcp.send(ip, "job", {.lockWait = 2s}).end, SendEnd::busy);
    EXPECT_EQ(links.tcp.probePrinter(ip, 1s), TCP9100::Probe::inUse);
    EXPECT_EQ(links.network.discoveryProbes(ip), 0);

    // Once the printer is free, it is asked, once.
    links.peers.hear({.type = Type::release, .ip = ip, .isHeld = true});
    EXPECT_TRUE(links.tcp.send(ip, "job", {}).isDelivered());
    EXPECT_EQ(links.network.discoveryProbes(ip), 1);
}

TEST_F(PeerFreezeTest, aPeersWordLapsesUnlessItIsRepeated) {
    links.network.freeze(ip);
    links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"});
    // The bound is exclusive: one second short of it the mark holds, and at exactly the bound it
    // has lapsed.
    clock.advance(FreezeRule::peerFreezeBound - 1s);
    EXPECT_TRUE(links.state.isFrozen(ip));
    clock.advance(1s);
    EXPECT_FALSE(links.state.isFrozen(ip));
    links.state.recordDiscoveryAnswer("10.0.0.9", clock.now()); // Any write takes the lapsed mark away.
    EXPECT_FALSE(savedMarks().contains(ip));

    // Each report starts the bound anew, so the mark outlives the first report's bound.
    for (int report = 0; report < 5; ++report) {
        links.peers.hear({.type = Type::frozen, .ip = ip, .name = "Dock"});
        clock.advance(FreezeRule::ownFreezeRepeat);
    }
    EXPECT_TRUE(links.state.isFrozen(ip));
    EXPECT_EQ(links.tcp.send(ip, "job", {}).end, SendEnd::refusedFrozen);
}

TEST_F(PeerFreezeTest, onlyThisComputersOwnEvidenceMakesAndLiftsItsOwnMark) {
    links.state.markFrozen(ip, "Dock", clock.now());
    links.peers.hear({.type = Type::cleared, .ip = ip});
    EXPECT_TRUE(links.state.isFrozen(ip));
    // Ten bounds later the mark still refuses the job, and no probe is spent on it: an own mark
    // neither lapses nor is put to the printer.
    clock.advance(FreezeRule::peerFreezeBound * 10);
    EXPECT_EQ(links.tcp.send(ip, "job", {}).end, SendEnd::refusedFrozen);
    EXPECT_EQ(links.network.discoveryProbes(ip), 0);

    // It is told again, now and then, while it lasts; a peer's mark is never told as this computer's own.
    for (int pass = 0; pass < 12; ++pass) {
        links.state.keepAnnounced(ip);
        links.state.keepAnnounced("10.0.0.6");
        clock.advance(5s);
    }
    links.peers.hear({.type = Type::frozen, .ip = "10.0.0.6", .name = "Desk"});
    links.state.keepAnnounced("10.0.0.6");
    EXPECT_EQ(links.peers.sent(Type::frozen).size(), 3);
    EXPECT_THAT(links.peers.sent(Type::frozen), Each(testing::Field(&LANMessage::ip, ip)));

    links.state.clearFrozen(ip, Announce::yes);
    EXPECT_EQ(links.peers.sent(Type::cleared).size(), 1);
}

TEST(FreezeRule, aPeersMarkHoldsForItsBoundAndASilentAnswerForAWhile) {
    using namespace FreezeRule;
    const WallTime heard = fromUnixSeconds(1'800'000'000);
    const struct {
        Duration age;
        // Counted from the report, not back from now: at age 20 s, a silence at 15 s is 5 s old
        // and holds, while one at 10 s is 10 s old and the printer is asked again. Past the bound
        // even a silence 1 s old does not help, as with 95 s and 94 s.
        std::optional<Duration> silenceAfterReport;
        PeerFreeze expected;
    } cases[] = {
        {0s, std::nullopt, PeerFreeze::ask},
        {89s, std::nullopt, PeerFreeze::ask},
        {90s, std::nullopt, PeerFreeze::lapsed},
        {-90s, std::nullopt, PeerFreeze::lapsed}, // The clock was set back.
        {20s, 15s, PeerFreeze::holds},
        {20s, 10s, PeerFreeze::ask},
        {20s, -1s, PeerFreeze::ask}, // Asked before the report that renewed the mark.
        {95s, 94s, PeerFreeze::lapsed},
    };
    for (const auto& [age, silence, expected] : cases) {
        // Stays empty when the printer was never asked, which differs from a silence at the moment
        // of the report.
        const auto lastSilence = silence ? std::optional(heard + *silence) : std::nullopt;
        EXPECT_EQ(judge({heard, lastSilence}, heard + age), expected) << wholeSeconds(age);
    }
    EXPECT_FALSE(renews(heard, heard + 9s));
    EXPECT_TRUE(renews(heard, heard + 10s));
}

}
}
