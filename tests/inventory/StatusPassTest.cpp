/*
 * Checks the status pass, which updates the rows in place and leaves a rebuild to the cases where
 * the queues themselves have changed. Most tests begin with a printer that answers, silence it or
 * alter its queue, and count passes, since a verdict on a silent printer takes several. Pings, log
 * lines and the frozen state show which step the pass has reached.
 */
#include "inventory/InventoryTest.h"
#include "link/CrossProcessLock.h"

namespace corvane::test {

namespace {

class StatusPass : public InventoryTest {
protected:
    static constexpr char ip[] = "192.168.1.20";
    static constexpr char serial[] = "7731R00001E";

    /// A printer whose report has been read, so that the pass has no reason to connect to it.
    QString addAnsweringPrinter() {
        const QString name = addNetworkQueue(serial, ip).name;
        registry.applyAllConfig(serial, {{"EthernetActive", "YES"}, {"EthernetMAC", "02:77:31:0E:00:01"}});
        // Has to come before the pass, which is thereby the first to hear the printer; only a
        // printer heard once can later be found silent.
        resumeAnswering();
        statusPass();
        return name;
    }

    // Undoes probeSocket.remove(ip). The MAC address has to be the one in the report that
    // addAnsweringPrinter() applies.
    void resumeAnswering() { probeSocket.addPrinter(ip, "02:77:31:0E:00:01"); }
};

TEST_F(StatusPass, FollowsTheBusTheQueueAndItsDescriptionWithoutARebuild) {
    const InstalledPrinter printer = addUSBQueue(serial);
    registry.applyAllConfig(serial, {});
    statusPass();
    EXPECT_EQ(status(printer.name), "Offline");
    EXPECT_EQ(registry.find(serial, "USB")->status, PrinterConnectionStatus::offline);

    links.bus.plug(serial);
    // The name and URI stay the same, so this changes only the description and is no reason for a
    // rebuild.
    cups.add({.name = printer.name, .uri = printer.deviceURI, .description = "Dock 2"});
    statusPass();
    EXPECT_EQ(status(printer.name), "Online");
    EXPECT_EQ(row(printer.name).displayName, "Dock 2");
    EXPECT_EQ(registry.find(serial, "USB")->displayName, "Dock 2");

    // Counts from here on, to show that a pass that finds nothing new publishes nothing, and
    // neither does one that cannot reach CUPS.
    int publications = 0;
    QObject::connect(&installer.state, &InstallerState::installedPrintersChanged, [&] { ++publications; });
    statusPass();
    cups.setRunning(false);
    statusPass();
    EXPECT_EQ(publications, 0);
    EXPECT_EQ(timesLogged("Refreshing installed printers list"), 0);
}

TEST_F(StatusPass, HandsOverToARebuildWhenQueuesChange) {
    addAnsweringPrinter();
    cups.addVendorQueue("Velmora-New", "lpd://a");
    statusPass();
    EXPECT_THAT(
        installerLog(),
        HasText(R"(CUPS queue change detected: app=["Velmora-7731R-LAN"] cups=["Velmora-7731R-LAN", "Velmora-New"])"));

    // The set of names is unchanged this time; the URI alone has to give the change away.
    cups.addVendorQueue("Velmora-New", "lpd://b");
    statusPass();
    EXPECT_THAT(installerLog(), HasText("(Velmora-New: lpd://a → lpd://b) — triggering full refresh."));
    EXPECT_EQ(row("Velmora-New").deviceURI, "lpd://b");

    probeSocket.addPrinter("192.168.1.22", "02:77:31:0E:00:02", "7731M");
    links.network.addPrinter("192.168.1.22", "7731M00002E")
        .on("ALLCONFIG", "Ethernet: YES\r\nMAC Address: 02:77:31:0E:00:02\r\n");
    // The pass's own scan finds this printer and installs it, so the new queue appears after the
    // comparison at its start and needs a second one.
    statusPass();
    EXPECT_THAT(installerLog(), HasText(R"(New CUPS queues detected after broadcast scan: ["Velmora-7731M-LAN"])"));
    EXPECT_EQ(status("Velmora-7731M-LAN"), "Online");
}

TEST_F(StatusPass, RunsNoMoreToolsForMorePrinters) {
    const auto toolsOfAPass = [this] {
        // Forgets what the set-up ran, so that the command lines are those of one pass.
        tools.forgetRequests();
        statusPass();
        return tools.commandLines();
    };
    addAnsweringPrinter();
    const QStringList forOne = toolsOfAPass();

    for (int unit = 2; unit <= 4; ++unit) {
        const InstalledPrinter printer = addNetworkQueue(compose("7731R0000{}E", unit), compose("192.168.1.2{}", unit));
        const QString mac = compose("02:77:31:0E:00:0{}", unit);
        registry.applyAllConfig(printer.serialNumber, {{"EthernetMAC", mac}});
        probeSocket.addPrinter(printer.ipAddress, mac);
    }
    // The same command lines for four printers as for one: tools are run per pass, not per
    // printer.
    EXPECT_EQ(toolsOfAPass(), forOne);
}

TEST_F(StatusPass, DoesNotReplaceANewerList) {
    const InstalledPrinter unplugged = addUSBQueue(serial);
    const InstalledPrinter newer{.name = "Velmora-Newer"};
    // Runs in the middle of the pass and replaces the list that it started from. The pass must
    // then put its findings into the new list: the added row stays, and the unplugged printer
    // still turns Offline.
    tools.on("lpstat -l", [&](const ProcessRequest&) {
        installer.state.setInstalledPrinters({newer, unplugged});
        return ProcessResult{.output = "printer " + unplugged.name.toUtf8() + " is idle.\n"};
    });
    statusPass();
    EXPECT_THAT(rows(), ElementsAre("Velmora-Newer   Unknown", "Velmora-7731R-USB USB 7731R00001E Offline"));
}

TEST_F(StatusPass, ASilentPrinterThatAnswersPingFreezesUntilItAnswersAgain) {
    const QString name = addAnsweringPrinter();
    platform.network.pingable = {ip};
    probeSocket.remove(ip);

    statusPass(5);
    EXPECT_THAT(platform.network.pinged(), IsEmpty());
    {
        // Holds the lock on the printer's connection, as a print job would. Silence is to be
        // expected then, so these passes must not ping; the end of the block releases it.
        const auto printing = CrossProcessLock::acquire(runtime(), QString("net-") + ip, 0s);
        statusPass(2);
        EXPECT_THAT(platform.network.pinged(), IsEmpty());
    }
    // The first ping that is answered only raises the suspicion, and the row stays Online; the
    // next pass confirms it and freezes the printer.
    statusPass();
    EXPECT_THAT(installerLog(), HasText("while ping answers — confirming on the next check"));
    EXPECT_EQ(status(name), "Online");

    statusPass();
    EXPECT_TRUE(links.state.isFrozen(ip));
    EXPECT_THAT(installer.state.unresponsivePrinters(), ElementsAre(UnresponsivePrinter{serial, "7731R", "Ethernet"}));
    // A rebuild must respect the frozen state and not bring the printer back Online.
    rebuild();
    EXPECT_EQ(status(name), "Offline");

    resumeAnswering();
    statusPass();
    EXPECT_FALSE(links.state.isFrozen(ip));
    EXPECT_THAT(installer.state.unresponsivePrinters(), IsEmpty());
    EXPECT_EQ(status(name), "Online");
}

TEST_F(StatusPass, ASilentPrinterThatAnswersNothingGoesOfflineOnce) {
    const QString name = addAnsweringPrinter();
    probeSocket.remove(ip);
    statusPass(13);
    EXPECT_EQ(status(name), "Offline");
    EXPECT_FALSE(links.state.isFrozen(ip));
    // One ping to suspect and one to confirm; once Offline, the printer is not pinged again in the
    // remaining passes.
    EXPECT_EQ(platform.network.pinged().size(), 2);
    EXPECT_EQ(timesLogged("failed → Offline"), 1);
}

TEST_F(StatusPass, APrinterThatNeverAnsweredDiscoveryIsNeverFrozen) {
    // Skips addAnsweringPrinter(), so the probe has never heard this printer, and its silence is
    // no sign of a change even though it answers ping.
    const QString name = addNetworkQueue(serial, ip).name;
    platform.network.pingable = {ip};
    statusPass(12);
    EXPECT_THAT(installerLog(), Not(HasText("ALLCONFIG verified")));
    EXPECT_FALSE(links.state.isFrozen(ip));
    EXPECT_EQ(status(name), "Online");
}

TEST_F(StatusPass, AStoppedQueueStaysOfflineThoughItsPrinterAnswers) {
    const QString name = addAnsweringPrinter();
    // The printer goes on answering the probe, so only the state of the queue can account for
    // Offline.
    installer.queues.cups.tools.cupsdisable(name);
    statusPass(2);
    EXPECT_EQ(status(name), "Offline");

    installer.queues.cups.tools.cupsenable(name);
    statusPass();
    EXPECT_EQ(status(name), "Online");
}

}

}
