/*
 * Runs the consumer of shared printers pass by pass against a fake CUPS, Bonjour and clock, and
 * checks which queues it adds, repoints, enables or removes. A test puts services, queues or the
 * published list of printers in place, moves the clock with passAfter() and then reads CUPS, the
 * logs or the store of shares seen. Rebuilds are merely counted here, so the published list stays
 * as the test set it and later passes work from that old list.
 */
#include "inventory/PrintShareConsumer.h"

#include "queues/fakes/QueuesTest.h"
#include "share/ShareSeenStore.h"

namespace corvane::test {

namespace {

// Has to match what share() advertises for usb on its default host: the host and port of adminurl,
// then the path of rp.
constexpr char usbURI[] = "ipp://dock.local:6311/ipp/print/7731R00001E/usb";

BonjourService share(const QString& name, const QString& transport, const QString& host = "dock.local") {
    return {.name = name,
            .txt = {{"rp", "ipp/print/7731R00001E/" + transport},
                    {"ty", "Velmora 7731R"},
                    {"adminurl", "http://" + host + ":6311"},
                    {"vel_api", "1"},
                    {"vel_ctl", "raw,identify"}}};
}

class PrintShareConsumerTest : public QueuesTest {
protected:
    PrintShareConsumerTest() {
        platform.network.hosts = {{"dock.local", "10.0.0.4"}, {"desk.local", "192.168.1.10"}};
        links.network.listen("10.0.0.4", 6311);
        links.network.listen("192.168.1.10", 6311);
        queues.listRebuild.attach([this](ListRebuild::Discovery) { return countRebuild(); });
    }

    QCoro::Task<> countRebuild() {
        ++rebuilds;
        co_return;
    }

    // However long the wait, the consumer gets a single tick at its end.
    void passAfter(Duration wait) {
        clock.advance(wait);
        await(consumer.tickIfDue());
    }

    /// The browse runs, and has found these.
    void advertise(const QList<BonjourService>& services) {
        // The services are set after this pass, so they are first dealt with at the next one, 30 s
        // later.
        passAfter(30s);
        platform.bonjour.setServices(services);
    }

    SharesSeen seen() const { return ShareSeenStore::load(ShareSeenStore::path(paths)); }

    PrintShareConsumer consumer{runtime(), platform.facilities(), links, queues};
    int rebuilds = 0;
};

TEST_F(PrintShareConsumerTest, AddsAQueueForEachShareOnceAndOverwritesNone) {
    cups.add({.name = "OFFICE_SHARE", .uri = "socket://10.0.0.9"});
    // The share on desk.local is the one left out: it gets no queue, and no key in seen() below.
    advertise({share("Office", "usb"), share("Lab", "lan"), share("Mine", "bt", "desk.local")});
    passAfter(29s);
    EXPECT_EQ(cups.names().size(), 1);

    passAfter(1s);
    // Names are compared without regard to case: OFFICE_SHARE is taken, so Office_Share becomes
    // Office_Share_2.
    EXPECT_THAT(cups.names(), ElementsAre("Lab_Share", "OFFICE_SHARE", "Office_Share_2"));
    EXPECT_EQ(cups.uri("OFFICE_SHARE"), "socket://10.0.0.9");
    EXPECT_EQ(cups.queue("Office_Share_2").description, "Office (Share)");
    EXPECT_THAT(installerLog(), HasText("[Share] Added Office_Share_2 → " + QString(usbURI) + " (Shared from dock)"));
    EXPECT_THAT(seen().keys(), ElementsAre("7731R00001E/lan", "7731R00001E/usb"));

    passAfter(30s); // The published list still lacks the new queues.
    EXPECT_EQ(cups.names().size(), 3);
    // Two queues were added in one pass, and together they cost one rebuild.
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(PrintShareConsumerTest, AShareStaysFreshWhileAdvertisedAndIsRememberedAfterwards) {
    advertise({share("Lab", "usb")});
    passAfter(1h);
    ShareSeen expected{"Lab",
                       "dock.local",
                       "10.0.0.4",
                       "",
                       "",
                       1,
                       {"identify", "raw"},
                       true,
                       seen().value("7731R00001E/usb").lastSeen};
    // The expected lastSeen was copied from the store, so comparing whole entries can't check it;
    // this line does.
    EXPECT_LT(clock.now() - expected.lastSeen, 30s);

    platform.bonjour.setServices({});
    // After 120 s without the advertisement the share still counts as answering, after 150 s no
    // longer, yet its entry and its queue stay.
    passAfter(120s);
    EXPECT_THAT(seen().values(), ElementsAre(expected));
    passAfter(30s);
    expected.answering = false;
    EXPECT_THAT(seen().values(), ElementsAre(expected));
    EXPECT_THAT(cups.names(), ElementsAre("Lab_Share"));
}

TEST_F(PrintShareConsumerTest, AddsNothingWithoutAListAndWaitsFiveMinutesAfterAFailure) {
    advertise({share("Lab", "usb")});
    // Without a list of the queues there is no telling which names are taken, so lpadmin must not
    // even be tried.
    cups.setRunning(false);
    passAfter(30s);
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());

    cups.setRunning(true);
    tools.on("lpadmin -p", "lpadmin: Forbidden", 1);
    passAfter(30s);
    EXPECT_THAT(log.text(), HasText("could not add Lab_Share → " + QString(usbURI) +
                                    ": lpadmin exit 1 lpadmin: Forbidden — retry in 5 min"));
    tools.forgetRequests();
    // 270 s after the failure is still too soon; the next 30 s complete the five minutes.
    passAfter(270s);
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    passAfter(30s);
    EXPECT_THAT(tools.commandLines("lpadmin"), Not(IsEmpty()));
    EXPECT_EQ(rebuilds, 0);
}

TEST_F(PrintShareConsumerTest, RepointsAndThenEnablesAQueueAndReportsAFailureAsOne) {
    const QString oldURI = "ipp://shed.local:6311/ipp/print/7731R00001E/usb";
    cups.add({.name = "Q", .uri = oldURI, .isEnabled = false});
    queues.state.setInstalledPrinters({{.name = "Q", .status = PrinterConnectionStatus::offline, .deviceURI = oldURI}});
    advertise({share("Lab", "usb")});
    passAfter(30s);
    EXPECT_EQ(cups.uri("Q"), usbURI);
    passAfter(30s);
    EXPECT_TRUE(cups.queue("Q").isEnabled);

    // The published entry still says offline although CUPS has enabled the queue, so the third
    // pass tries again and meets this failure.
    tools.on("cupsenable", "Forbidden", 1);
    passAfter(30s);
    EXPECT_EQ(installerLog().count("[Share] Q re-enabled"), 1);
    EXPECT_THAT(installerLog(), HasText("[Share] Re-enabling Q failed"));
}

TEST_F(PrintShareConsumerTest, AStoppedQueueThatHoldsAJobIsLeftToTheUser) {
    // CUPS stops a queue on the job under way, and keeps that job: resumed, it would go again from its start.
    cups.add({.name = "Q", .uri = usbURI, .isEnabled = false, .jobs = {"Q-7"}});
    queues.state.setInstalledPrinters({{.name = "Q", .status = PrinterConnectionStatus::offline, .deviceURI = usbURI}});
    advertise({share("Lab", "usb")});
    passAfter(30s);
    passAfter(30s);
    // With no answer from lpstat the jobs are unknown, and the queue is left alone as if it held
    // one. The three passes together log the reason once.
    tools.timeOut("lpstat -o");
    passAfter(30s);
    EXPECT_FALSE(cups.queue("Q").isEnabled);
    EXPECT_THAT(tools.commandLines("cupsenable"), IsEmpty());
    EXPECT_EQ(installerLog().count("[Share] Q stays stopped: it holds a job that may have printed in part"), 1);

    // The user has looked at the labels and cancelled the job.
    tools.on("lpstat -o", "");
    passAfter(30s);
    EXPECT_TRUE(cups.queue("Q").isEnabled);
}

TEST_F(PrintShareConsumerTest, RemovesARedundantQueueOnlyWhenItSurelyHoldsNoJobs) {
    // This serial is in lower case and the one in the queue's URI in upper case, yet they have to
    // match. No share is advertised in this test, so the queue's own URI is what ties it to the
    // printer.
    queues.state.setInstalledPrinters({{.name = "Direct", .connectionType = "WiFi", .serialNumber = "7731r00001e"}});
    cups.add({.name = "Q", .uri = "ipp://dock.local:6311/ipp/print/7731R00001E/lan", .jobs = {"Q-1"}});
    passAfter(30s);
    tools.timeOut("lpstat -o");
    passAfter(30s);
    EXPECT_THAT(cups.names(), ElementsAre("Q"));

    tools.on("lpstat -o", "");
    passAfter(30s);
    EXPECT_THAT(cups.names(), IsEmpty());
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(PrintShareConsumerTest, TheOptOutStopsEvenTheBrowse) {
    // With the opt-out no share is looked for, so the store of shares seen isn't written either.
    defaults.setValue("VelmoraDisableShareAutoAdd", true);
    passAfter(30s);
    EXPECT_EQ(platform.bonjour.watchCount(), 0);
    EXPECT_FALSE(QFile::exists(ShareSeenStore::path(paths)));
}

}

}
