/*
 * Checks advertising, browsing and resolving of services through Avahi, as seen both by this
 * host's own watch and by a second host. A watch opened with the fixture keeps a live list, which
 * the tests compare as text, and counts each time it fails. The last test takes the daemon and the
 * bus away and expects advertisements and watch to recover without being set up again.
 */
#include "kit/HostTest.h"
#include "platform/linux/AvahiBonjour.h"
#include "platform/linux/LinuxNetworkFacts.h"

namespace corvane::test {

namespace {

class AvahiTest : public HostTest {
protected:
    // The members are ready when this body runs, so the watch can be connected here and its
    // failures counted from the start.
    AvahiTest() {
        QObject::connect(watch.get(), &BonjourWatch::failed, [this] { ++failures; });
    }

    /// Whether the watch comes to show exactly one of these lists, each service as "<name> on <host>: <value of v>".
    [[nodiscard]] std::optional<QStringList> seesOneOf(const QList<QStringList>& expected) {
        // Kept outside the loop, so the last list seen is there for the failure message and for
        // the caller.
        QStringList seen;
        const bool isSo = eventually([&] {
            seen.clear();
            for (const BonjourService& service : watch->services())
                seen.append(service.name + " on " + service.host + ": " + service.txt.value("v"));
            return expected.contains(seen);
        });
        EXPECT_TRUE(isSo) << seen.join(", ").toStdString();
        return isSo ? std::optional(seen) : std::nullopt;
    }

    [[nodiscard]] bool sees(const QStringList& expected) { return seesOneOf({expected}).has_value(); }

    AvahiBonjour bonjour;
    // Comes from bonjour and must therefore be declared after it.
    const std::unique_ptr<BonjourWatch> watch = bonjour.watch(ippServiceType);
    int failures = 0;
};

TEST_F(AvahiTest, AnotherComputerSeesWhatIsAdvertised) {
    const Host other("host-b", "10.77.0.101");
    // Browses by subtype on the other host, so a match shows that the subtype and the resolved
    // address have crossed the network.
    const auto otherSees = [&](const char* text) {
        return eventually([&] {
            return other.run({"avahi-browse", "-rpt", "_universal._sub._ipp._tcp"}).output.contains(text);
        });
    };
    BonjourAdvertisement label{.name = "Label", .subtypes = {"_universal"}, .port = 6311, .txt = {"v=1", "e=a=b"}};
    // With 305 bytes this entry is longer than the 255 that one string of a TXT record can hold.
    // The other entries must still go out.
    label.txt.append("long=" + QString(300, u'x'));
    // In UTF-8 the name takes 80 bytes, but a DNS label holds 63. Cut between whole characters, 31
    // of them remain, as 31 * 2 = 62 fits and 64 would not.
    const BonjourAdvertisement wordy{.name = QString(40, u'é'), .port = 1};

    bonjour.advertise({label, wordy});
    ASSERT_TRUE(sees({"Label on host-a.local: 1", QString(31, u'é') + " on host-a.local: "}));
    EXPECT_TRUE(otherSees(R"(host-a.local;10.77.0.100;6311;"e=a=b" "v=1")"));

    label.txt = {"v=2"};
    // Each call replaces the whole set, so the long-named service disappears although nothing
    // withdraws it by name.
    bonjour.advertise({label});
    ASSERT_TRUE(sees({"Label on host-a.local: 2"}));
    EXPECT_TRUE(otherSees(R"(6311;"v=2")"));
    EXPECT_EQ(failures, 0);
}

TEST_F(AvahiTest, FindsAnotherComputersServiceAndYieldsItsName) {
    const Host other("host-b", "10.77.0.101");
    const auto publisher = other.start({"avahi-publish", "-s", "Label", "_ipp._tcp", "631", "v=b"});
    ASSERT_TRUE(sees({"Label on host-b.local: b"}));

    EXPECT_TRUE(eventually([&] { return bonjour.browse(ippServiceType, 1s).names == QStringList{"Label"}; }));
    EXPECT_EQ(bonjour.resolve("Label", ippServiceType, patience).service,
              (BonjourService{"Label", "host-b.local", 631, {{"v", "b"}}}));
    // A name that nobody answers to is not an error: the result is merely empty. An unreachable
    // daemon, by contrast, must give an error text.
    const Bonjour::ResolveResult silent = bonjour.resolve("Nobody", ippServiceType, 200ms);
    EXPECT_EQ(silent.service, std::nullopt);
    EXPECT_EQ(silent.error, "");

    const LinuxNetworkFacts network(tools);
    EXPECT_EQ(network.resolveIPv4("host-b.local."), IPv4Address::parse("10.77.0.101"));
    EXPECT_EQ(network.resolveIPv4Directly("host-b.local."), IPv4Address::parse("10.77.0.101"));

    // The name goes to one of the two, and the other takes a new one: ours "Label (2)", the publisher's "Label #2".
    // Which one keeps it is for the network to decide: a busy computer answers a probe too late to defend its name.
    bonjour.advertise({{.name = "Label", .port = 6311, .txt = {"v=a"}}});
    const auto both = seesOneOf({{"Label on host-b.local: b", "Label (2) on host-a.local: a"},
                                 {"Label on host-a.local: a", "Label #2 on host-b.local: b"}});
    ASSERT_TRUE(both);
    publisher->stop();
    // Our service keeps whichever name it ended up with, even when the other one becomes free.
    EXPECT_TRUE(sees(both->filter("on host-a.local")));
}

TEST_F(AvahiTest, SurvivesTheDaemonAndTheBusGoingAway) {
    bonjour.advertise({{.name = "Label", .port = 6311, .txt = {"v=1"}}});
    ASSERT_TRUE(sees({"Label on host-a.local: 1"}));

    host.stopService(Service::avahi);
    host.startService(Service::avahi);
    ASSERT_TRUE(eventually([&] { return failures == 1; }));
    // Nothing is advertised again in between, so both the service and the watch have come back by
    // themselves.
    ASSERT_TRUE(sees({"Label on host-a.local: 1"}));

    host.stopService(Service::avahi);
    host.stopService(Service::dbus);
    ASSERT_TRUE(sees({}));
    EXPECT_NE(bonjour.browse(ippServiceType, patience).error, "");
    EXPECT_NE(bonjour.resolve("Label", ippServiceType, patience).error, "");
    // Made while there is no bus at all. Its advertisement, and the change to the older one below,
    // must be kept until the daemon returns.
    AvahiBonjour late;
    late.advertise({{.name = "Late", .port = 1}});
    bonjour.advertise({{.name = "Label", .port = 6311, .txt = {"v=2"}}});

    // The bus has to be up first, since Avahi is reached through it.
    host.startService(Service::dbus);
    host.startService(Service::avahi);
    EXPECT_TRUE(sees({"Label on host-a.local: 2", "Late on host-a.local: "}));
    // The second outage adds one failure, though two services were stopped.
    EXPECT_EQ(failures, 2);
}

}

}
