/*
 * Sends queries to a scripted printer on a fake network and checks how they are framed, how they
 * end and how long they wait. Waiting happens on the sandbox's clock, so elapsed times can be
 * compared exactly and minutes can be skipped. The query, the traffic record and the peers are all
 * reached through one OfflineLinks, so what one of them notes is seen by the others. The last two
 * tests use no printer and check only how tagged answers are parsed.
 */
#include "core/SharedFiles.h"
#include "kit/Sandbox.h"
#include "link/CrossProcessLock.h"
#include "link/PrinterEnvelope.h"
#include "link/fakes/OfflineLinks.h"

namespace corvane::test {
namespace {

using End = PrinterTCPQuery::End;
using Force = PrinterTCPQuery::Force;
using Type = LANMessage::Type;

class PrinterTCPQueryTest : public SandboxTest {
protected:
    // Forced unless a test says otherwise, so that an earlier silence doesn't get the next query
    // refused.
    PrinterTCPQuery::CommandResult command(const QByteArray& data, Force force = Force::yes) {
        return links.query.command(ip, data, force, "test");
    }

    // Members are initialised in this order: printer is added to the network inside links under
    // this ip, so both must come before it.
    const QString ip = "10.0.0.5";
    OfflineLinks links{runtime()};
    ScriptedPrinter& printer = links.network.addPrinter(ip, "7731R00001E");
};

TEST_F(PrinterTCPQueryTest, textIsFramedAndAnythingElseGoesAsItIs) {
    printer.on("ASK", "answer\r\n");
    EXPECT_EQ(command("ASK\r\n").text, "answer");
    // The command came with its own line end, yet only one follows ASK inside the frame. The
    // answer's line end is gone from the text as well.
    EXPECT_EQ(printer.received(), "OUT \"<CMD>\"\r\nASK\r\nOUT \"</CMD>\"\r\n");

    // The script's own T tags and serial line must survive inside the query's CMD frame, or
    // resultOf would not accept the text.
    const QString wrapped = command(PrinterEnvelope::wrap("T", "ASK").toUtf8()).text;
    EXPECT_TRUE(PrinterEnvelope::resultOf("T", Outcome::success(wrapped), "7731R00001E").ok);

    // The length is given because the data ends in a zero byte, which a QByteArray made from a
    // plain literal would drop.
    for (const QByteArray& data : {QByteArray("\x1B!R@\0", 5), QByteArray("^XA^XZ")}) {
        const auto result = command(data);
        EXPECT_TRUE(result.wasWritten());
        EXPECT_EQ(result.end, End::firstByteTimeout);
        EXPECT_EQ(printer.sessions().last(), data);
    }
    // Data sent without a frame asks for no answer, so its silence isn't held against the printer.
    // Otherwise the next unforced query would be refused.
    EXPECT_FALSE(links.state.isUnanswered(ip));
}

TEST_F(PrinterTCPQueryTest, aSilentPrinterIsAskedAgainOnlyByForceOrMuchLater) {
    printer.fallSilent();
    const auto silence = command("ASK");
    EXPECT_TRUE(silence.wasWritten());
    // Silence is an ending of its own, not an error: the command was written and the error text
    // stays empty.
    EXPECT_EQ(silence.error, "");

    const auto refused = command("ASK", Force::no);
    EXPECT_EQ(refused.end, End::refusedUnanswered);
    EXPECT_FALSE(refused.wasWritten());
    // The refusal lapses with time, so after ten minutes even an unforced query is written again.
    clock.advance(10min);
    EXPECT_EQ(command("ASK", Force::no).end, End::firstByteTimeout);

    // Without a responder the script gives its framed answer again, and one answer clears the mark
    // that the silence left.
    printer.respondWith(nullptr);
    EXPECT_EQ(command("ASK").end, End::closingTag);
    EXPECT_FALSE(links.state.isUnanswered(ip));

    // The connection breaks after three bytes, before the framed command is through, so it doesn't
    // count as written.
    printer.breakAfter(3);
    EXPECT_FALSE(command("ASK").wasWritten());
}

TEST_F(PrinterTCPQueryTest, queriesKeepTheirDistanceFromQueriesAndFromDiscovery) {
    ASSERT_EQ(command("A").end, End::closingTag);
    // The cooldown is 10 s from the end of the last query, so 4 s later 6 s remain.
    EXPECT_EQ(links.traffic.cooldownRemaining(ip, clock.now() + 4s), 6s);
    // If the clock is set back an hour, the wait is still at most the full 10 s, not an hour more.
    // Another address has no wait at all.
    EXPECT_EQ(links.traffic.cooldownRemaining(ip, clock.now() - 1h), 10s);
    EXPECT_EQ(links.traffic.cooldownRemaining("10.0.0.6", clock.now()), 0s);
    // The clock has not moved since A ended, so B waits out the whole cooldown.
    EXPECT_EQ(command("B").elapsed, 10s);

    clock.advance(1min);
    EXPECT_TRUE(links.traffic.reserveDiscovery(30s));
    // The minute has used up B's cooldown, so this wait is due to discovery alone. It is 3 s
    // although 30 s were reserved, because a query waits no longer than that for a broadcast.
    EXPECT_EQ(command("C").elapsed, 3s);
}

/// Another computer is heard, so each query first listens for rivals' claims.
TEST_F(PrinterTCPQueryTest, anotherComputersWordHoldsAQueryBackOnlyAsLongAsAnHonestOnesWould) {
    constexpr Duration unansweredStatus = 1s;
    // A release starts the cooldown only if a claim was heard before it; alone it adds no wait. A
    // broadcast holds the query back for its ttl, but for no more than 3 s, so a ttl of 10 s costs
    // the same as one of 3 s.
    const struct {
        const char* peer;
        QList<LANMessage> says;
        Duration waited;
    } cases[] = {
        {"ended its turn",
         {{.type = Type::claim, .ip = ip, .ttl = 5s, .isHeld = true},
          {.type = Type::release, .ip = ip, .isHeld = true}},
         TCPTraffic::queryCooldown},
        {"ended no turn", {{.type = Type::release, .ip = ip, .isHeld = true}}, {}},
        {"broadcasts", {{.type = Type::discover, .ttl = 3s}}, 3s},
        {"broadcasts for longer", {{.type = Type::discover, .ttl = 10s}}, 3s},
    };
    for (const auto& [peer, says, waited] : cases) {
        SCOPED_TRACE(peer);
        // Lets the previous case's cooldown and broadcast run out, so that the waits don't add up.
        clock.advance(1min);
        for (const LANMessage& message : says)
            links.peers.hear(message);
        // With another computer about, the printer is asked whether it is at work before the query, and this one
        // never answers that.
        EXPECT_EQ(command("A").elapsed, waited + ClaimLedger::settleTime + unansweredStatus);
    }
}

TEST_F(PrinterTCPQueryTest, othersSeeAQueryWhileItRuns) {
    // The responder is called while the query is still under way, so the checks in it see what
    // others would see at that moment.
    printer.respondWith([&](const QByteArray&) {
        EXPECT_FALSE(links.query.mayProbe(ip));
        EXPECT_EQ(links.tcp.probePrinter(ip, 1s), TCP9100::Probe::inUse);
        EXPECT_FALSE(links.traffic.reserveDiscovery(2s));
        EXPECT_THAT(links.traffic.queriesInFlight(clock.now()), ElementsAre(ip));
        // An entry in flight expires within a minute, so a query whose end was never noted can't
        // block the address for good.
        EXPECT_THAT(links.traffic.queriesInFlight(clock.now() + 1min), IsEmpty());
        // The connection can't close before this responder returns, so the wait must give up after
        // its 5 s and log the read it leaves open.
        EXPECT_FALSE(links.query.waitForOpenConnections(5s));
        return QByteArray("<CMD></CMD>");
    });
    EXPECT_EQ(command("ASK").end, End::closingTag);

    EXPECT_THAT(log.text(), HasText("quitting with 1 tcp/9100 read(s) still open after 5 s — abandoned mid-reply"));
    EXPECT_EQ(links.peers.sent(Type::discover).size(), 1);
    EXPECT_TRUE(links.query.mayProbe(ip));
    EXPECT_EQ(links.query.openConnections(), 0);
    EXPECT_THAT(links.traffic.queriesInFlight(clock.now()), IsEmpty());
}

TEST_F(PrinterTCPQueryTest, aLockStaysInItsFolderAndFollowsNoLink) {
    EXPECT_TRUE(CrossProcessLock::acquire(runtime(), "USB-../A b", 0s));
    // Letters become small, and each of the two dots, the slash and the space becomes an
    // underscore, so the name can't lead out of the folder. The file remains after the lock itself
    // is gone.
    EXPECT_THAT(SharedFiles::list(paths.locks, ".lock"), ElementsAre("usb-___a_b.lock"));

    // A link lies where this printer's lock file belongs. Opening the lock through it would create
    // the target, so the query has to end as busy instead.
    QFile::link(file("target"), paths.locks + "/net-10_0_0_5.lock");
    EXPECT_EQ(command("ASK").end, End::busy);
    EXPECT_FALSE(QFile::exists(file("target")));
}

TEST(PrinterEnvelope, theLastCompleteBlockCounts) {
    // The line break, the 0xFF byte and the trailing space are dropped from the block. The literal
    // is split after \xFF because the following "e" would be read as another hex digit.
    EXPECT_EQ(PrinterTCPQuery::lastEnvelope("A", "<A>old</A><A>\r\nn\xFF"
                                                 "ew </A><A>cut"),
              "new");
    // A closing tag ahead of the opening one makes no block.
    EXPECT_EQ(PrinterTCPQuery::lastEnvelope("A", "</A><A>cut"), std::nullopt);
}

TEST(PrinterEnvelope, onlyBothTagsAndTheRightSerialAreOk) {
    const QString cutShort =
        "The printer's answer came without the marks <T> … </T> that begin and end it, so it may be "
        "cut short.";
    // In the first case TQ7731A is accepted for 7731A, so characters in front of the expected
    // serial are allowed, and 0xFF bytes, seen here as ÿ, are skipped even within a tag. Tags in
    // the wrong order give the same error as a missing end, but aren't reported as opened and not
    // closed.
    const struct {
        Outcome transport;
        QString error;
        bool openedButNotClosed = false;
    } cases[] = {
        {Outcome::success("ÿ<T>\r\nSERIAL = TQ77ÿ31A\r\n</ÿT>"), {}},
        {Outcome::success("<T>SERIAL = 9902B\r\n</T>"),
         "Response came from a different printer (got serial '9902B', expected '7731A') — aborting."},
        {Outcome::success("<T></T>"),
         "Response came from a different printer (got serial '', expected '7731A') — aborting."},
        {Outcome::success("<T>SERIAL = 7731A"), cutShort, true},
        {Outcome::success("</T><T>"), cutShort},
        {Outcome::failure("Error: deviceBusy\n"), "USB transmit failed: Error: deviceBusy"},
    };
    for (const auto& [transport, error, openedButNotClosed] : cases) {
        const auto result = PrinterEnvelope::resultOf("T", transport, "7731A");
        EXPECT_EQ(result.ok, error.isEmpty()) << transport.text;
        EXPECT_EQ(result.error.value_or(QString()), error);
        EXPECT_EQ(PrinterEnvelope::openedButNotClosed(result, "T"), openedButNotClosed) << transport.text;
    }
}

}
}
