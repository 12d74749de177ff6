/*
 * Checks how computers that share the same printer settle which one of them does it. The monitor
 * takes the others' announcements from a fake Bonjour, compares their start times with its own and
 * names the leader, and checkLiveness() drops a leader that stops answering. The fixture starts
 * the monitor before each test, and setServices() then sets what is announced.
 */
#include "kit/Sandbox.h"
#include "platform/fakes/FakeBonjour.h"
#include "share/ShareLeaderMonitor.h"

namespace corvane::test {

namespace {

BonjourService share(const QString& host, const QString& since, TxtRecord changes = {}) {
    TxtRecord txt{{"vel_api", "1"},   {"usb_SER", "S1"},    {"rp", "ipp/print/S1/lan"},
                  {"vel_host", host}, {"vel_since", since}, {"vel_hostip", "10.0.0.4"}};
    txt.insert(changes);
    // The name holds the serial too, so one host can announce two printers side by side.
    return {.name = host + txt.value("usb_SER"), .txt = txt};
}

class ShareLeaderTest : public SandboxTest {
protected:
    ShareLeaderTest() { monitor.start(bonjour); }

    QString leaderAmong(const QList<BonjourService>& services) {
        bonjour.setServices(services);
        return leader();
    }
    // The monitor gives no leader when this computer is to share the printer itself; "me" stands
    // for that.
    QString leader() { return monitor.leader("S1").value_or(PeerShare{.host = "me"}).host; }

    FakeBonjour bonjour;
    ShareLeaderMonitor monitor{clock, "desk.local"};
    // Has to stay below monitor, since members are initialised in the order of their declaration
    // and this one asks it for the time.
    const QString now = QString::number(monitor.since("S1"));
};

TEST_F(ShareLeaderTest, TheEarliestLeadsAndThenTheFirstByName) {
    EXPECT_EQ(leaderAmong({}), "me");
    // The first began half a second later than we did. The second ties with us, and desk.local
    // comes before Z.
    EXPECT_EQ(leaderAmong({share("a", now + ".5"), share("Z", now)}), "me");
    EXPECT_EQ(leaderAmong({share("a", now)}), "a");
    // Case is ignored in a tie; by character code Z would come before y.
    EXPECT_EQ(leaderAmong({share("a", "200"), share("Z", "100"), share("y", "100")}), "y");

    // A time that is no plain number from 0 up is passed over, or else -inf would beat every
    // honest start.
    for (const char* since : {"", "soon", "-inf", "nan", "-1e300", "-5", " 5"})
        EXPECT_EQ(leaderAmong({share("a", since)}), "me") << since;
    BonjourService foreign = share("a", "100");
    foreign.txt.remove("vel_api");
    EXPECT_EQ(leaderAmong({foreign, share("DESK.local", "100"), share("", "100"),
                           share("b", "100", {{"rp", "ipp/print/S1/usb"}}), share("c", "100", {{"usb_SER", "S2"}})}),
              "me");
}

TEST_F(ShareLeaderTest, TakesOverAfterThreeMissesInARowAndLogsEachChangeOnce) {
    bonjour.setServices({share("dock", "100"), share("dock", "100", {{"usb_SER", "S2"}})});
    int probes = 0;
    QStringList leaders;
    // Two misses are wiped out by the answer in the third round, so the count starts again and
    // reaches three in the sixth. One answer in the last round gives the lead back.
    for (const bool answers : {false, false, true, false, false, false, false, true}) {
        await(monitor.checkLiveness([&](const QString& ip) { return ++probes && ip == "10.0.0.4" && answers; }));
        leaders.append(leader());
    }
    EXPECT_EQ(leaders.join(' '), "dock dock dock dock dock me me dock");
    // Both announcements have the same address, which is asked once a round: 8 rounds, 8 probes.
    EXPECT_EQ(probes, 8);
    const QString standingBy = "[ShareLeader] S1/lan is shared by dock (since 100) — standing by";
    EXPECT_THAT(log.messages(),
                ElementsAre(standingBy,
                            "[ShareLeader] S1/lan: no other engine is sharing it now — sharing it from this computer",
                            standingBy));
}

TEST_F(ShareLeaderTest, APrinterThatWasLostBeginsAnew) {
    clock.advance(10s);
    monitor.retain({"S1"});
    EXPECT_EQ(leaderAmong({share("z", now)}), "me");
    // Forgetting S1 drops its start time, so it now begins 10 seconds after z. While it was
    // retained the times were equal and our name came first.
    monitor.retain({});
    EXPECT_EQ(leader(), "z");
}

}

}
