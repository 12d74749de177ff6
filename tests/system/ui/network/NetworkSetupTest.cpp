/*
 * Drives the network set-up sheet against simulated printers, from typed credentials or addresses
 * to the CUPS queue that results. A test opens the sheet through `user`, starts a flow and usually
 * answers the alert that ends it. It then compares what the printer received with what the lookup
 * table and CUPS hold, and in several tests prints a label with `lp`. The services start on a
 * clock with shortened pauses, and the sheet has to be closed before the base class cleans up.
 */
#include "core/Compose.h"
#include "demo/UnsetWifiPrinter.h"
#include "printer-sim/LanPort.h"
#include "queues/QueueStop.h"
#include "sample-label/SampleLabel.h"
#include "ui/network/fakes/SheetUser.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QDirIterator>
#include <QRegularExpression>

namespace corvane::test {
namespace {

// The simulated LAN port gets this address to hand out. Two expected alert texts spell it out, so
// a change here has to be made there too.
const QString lease = "10.77.0.5";
const QString wifiQueue = "Velmora-7731W-WiFi";
// Has to stay in lower case and without spaces, because the search through the files lowers their
// content and drops spaces. The expected `WIFI CONNECTION` command repeats it literally.
const QByteArray password = "parcels-all-day";

/// Shortens the flows' pauses but not the time that a printer has to answer, which a busy machine may need in full.
class HastyClock final : public SystemClock {
public:
    // A pause of 4 s ends after 400 ms. Only actions delayed through this method are hurried;
    // everything else comes unchanged from `SystemClock`.
    void after(Duration duration, QObject* context, std::function<void()> action) override {
        SystemClock::after(duration / 10, context, std::move(action));
    }
};

class NetworkSetup : public SystemAppTest {
protected:
    void SetUp() override { startServices(hastyClock); }

    // The sheet was opened on the services, so it goes before the base class's clean-up runs.
    void TearDown() override {
        user.reset();
        SystemAppTest::TearDown();
    }

    // The failed assertion leaves only this helper, not the test that called it, so the steps
    // after it still run.
    void waitFor(const QString& text) {
        ASSERT_TRUE(eventually([&] { return user->sees(text); })) << text << " is not in:\n" << user->text();
    }

    /// Presses "Update", and `answer` in the alert that follows, whose text it gives.
    QString update(const QString& answer = "OK") {
        user->click("Update");
        return answerAlert(answer);
    }

    // A function that returns a value can't use ASSERT, so after a timeout it goes on and gives an
    // empty text, on which the caller's matcher fails too. The text is read before the click,
    // which dismisses the alert.
    QString answerAlert(const QString& answer = "OK") {
        EXPECT_TRUE(eventually([&] { return !user->alertText().isEmpty(); })) << user->text();
        const QString text = user->alertText();
        user->click(answer);
        return text;
    }

    // Opens the sheet for a printer that is set up already. Waiting for "Static IP" comes last, so
    // that callers can fill in the address fields at once.
    void openAddressTab(const sim::SimulatedPrinter& printer, const QString& connectionType) {
        user->open(services(), printer, connectionType, SetupOccasion::again);
        user->chooseTab(SheetUser::addressTab);
        waitFor("Static IP");
    }

    void expectQueueAt(const QString& address) {
        EXPECT_EQ(services().lookupTable.find("7731W00001W", "WiFi").value_or(PrinterLookupEntry()).ipAddress, address);
        EXPECT_EQ(installer().queues.cups.tools.queueURI(wifiQueue), "socket://" + address);
    }

    // Waits for a count of exactly one, so it works once for each printer and only before anything
    // else has printed on it. The barcode shows that the label is the one sent.
    void expectPrints(const sim::SimulatedPrinter& printer) {
        const sample::ShippingLabel label;
        writeFile(host.home() + "/label.pdf", label.as(sample::Format::pdf));
        ASSERT_THAT(host.run({"lp", "-d", wifiQueue, host.home() + "/label.pdf"}), Succeeded());
        ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
        EXPECT_THAT(printer.labels()[0].barcodeTexts(), Contains(label.barcode));
    }

    /// Hexadecimal dumps are broken into lines, so a part of the password is looked for.
    void expectPasswordInNoFile() {
        // Lines that are still buffered would escape the search.
        Logger::flush();
        // Without `QDir::Hidden` the iterator would pass over dot files and what lies in dot
        // directories.
        for (QDirIterator files(host.home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             files.hasNext();) {
            // Brings dumps into the form that `toHex()` gives, in lower case and unspaced: "70 61
            // 72" becomes "706172".
            const QByteArray content = readFile(files.next()).toLower().replace(' ', "");
            // The parts are "parcels" and "all-day". One line break can cut through only one of
            // them, so the other is still found.
            for (const QByteArray& part : {password.left(7), password.right(7)})
                EXPECT_FALSE(content.contains(part) || content.contains(part.toHex())) << files.filePath();
        }
    }

    // As a member it exists before `SetUp` hands it to the services.
    HastyClock hastyClock;
    // An optional, so that `TearDown` can end it early; a plain member would live until the
    // fixture is destroyed.
    std::optional<SheetUser> user{std::in_place};
};

TEST_F(NetworkSetup, WiFiSetUpWaitsForTheAddressAndLeavesAQueueThatPrints) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const sim::LanPort wifi(printer, lease, {.awaitsWifiSetup = true});
    // The first two polls find no address and the third does, which is why three rounds of queries
    // are expected below.
    printer.change([](sim::PrinterState& state) { state.wifi.pollsUntilJoined = 2; });
    // The most talkative level gives the search for the password the most to look through.
    Logger::setMinimumLevel(LogLevel::trace);

    user->open(services(), printer, "WiFi");
    user->connectTo("Warehouse", password);
    EXPECT_THAT(answerAlert(), HasText("Printer connected at 10.77.0.5 with DHCP IP."));
    EXPECT_FALSE(user->isOpen());

    // Compared in order and in full: four commands that set the module up, then three polls of
    // three queries, thirteen in all.
    QByteArrayList expected{"WIFI RESET", R"(WIFI CONNECTION "Warehouse", "parcels-all-day")", "WIFI SETDHCP 1",
                            "WIFI RESET"};
    for (int poll = 0; poll < 3; ++poll)
        expected += {"WIFI GETIP", "WIFI GETDHCP", "WIFI GETDHIP"};
    EXPECT_EQ(commandsOf(printer), expected);
    expectQueueAt(lease);
    expectPrints(printer);

    // Proves that the exchange was logged at all; with an empty log the search for the password
    // would pass without meaning anything.
    EXPECT_THAT(logText("printer-io.log"), HasText("WIFI CONNECTION"));
    expectPasswordInNoFile();
}

/// The simulation's Wi-Fi printer, as a person tries it there: the printer's own report turns a wrong password away,
/// and the simulated network's password puts it on the LAN, where it prints as any network printer.
TEST_F(NetworkSetup, TheSimulationsWiFiPrinterJoinsItsNetworkWithItsPasswordOnly) {
    UnsetWifiPrinter printer;
    const sim::WifiNetwork network = UnsetWifiPrinter::network();
    user->open(services(), printer, "WiFi");
    user->connectTo(network.ssid, "parcels-some-days");
    EXPECT_THAT(answerAlert(), HasText("did not return a valid IP after connecting to \"" + network.ssid + '"'));
    EXPECT_EQ(printer.address(), sim::noAddress);

    // The failed attempt leaves the sheet open, so the second one starts from it without another
    // `open`.
    user->connectTo(network.ssid, network.password);
    EXPECT_THAT(answerAlert(), HasText(compose("Printer connected at {} with DHCP IP.", UnsetWifiPrinter::lease)));
    EXPECT_EQ(printer.address(), UnsetWifiPrinter::lease);
    expectQueueAt(UnsetWifiPrinter::lease);
    expectPrints(printer);
}

/// The set-up makes the queue while the engine answers but does not serve the printer yet, so it holds its jobs until
/// it leads to the engine. That happens within a few status passes of the engine serving the printer, not at the next
/// five-minute pass, and the job sent at once comes out once.
TEST_F(NetworkSetup, AJobSentRightAfterTheSetUpPrintsOnceThroughTheEngineWithinAFewStatusPasses) {
    UnsetWifiPrinter printer;
    const std::unique_ptr<Process> engine = host.start({"corvane", "--print-engine"});
    ASSERT_TRUE(eventually([&] { return installer().queues.engine.isAnswering(); }));
    const sim::WifiNetwork network = UnsetWifiPrinter::network();
    user->open(services(), printer, "WiFi");
    user->connectTo(network.ssid, network.password);
    EXPECT_THAT(answerAlert(), HasText("Printer connected at"));
    CupsTools& cups = installer().queues.cups.tools;
    // If the queue were not held here, the job below could print at once and the rest would say
    // nothing about the release.
    ASSERT_EQ(cups.queueStop(wifiQueue), (QueueStop::State{true, QueueStop::awaitingEngine}));

    const sample::ShippingLabel label;
    writeFile(host.home() + "/label.pdf", label.as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", wifiQueue, host.home() + "/label.pdf"}), Succeeded());
    // Runs a status pass before each look at the condition, so the test drives the passes itself
    // and doesn't depend on a timer.
    const auto passes = [&](const std::function<bool()>& condition, Duration timeout) {
        return eventually(
            [&] {
                await(installer().refreshInstalledPrintersStatus());
                return condition();
            },
            timeout);
    };
    // The engine serves it within a tick or two, of 5 s each; status passes come every 5 s.
    EXPECT_TRUE(passes([&] { return printer.labelCount() > 0; }, 90s)) << "still waiting for the periodic pass";
    EXPECT_EQ(cups.queueURI(wifiQueue), "ipp://localhost:6311/ipp/print/" + printer.serial() + "/lan");
    // A state that can't be read counts as stopped, so it fails the check.
    EXPECT_FALSE(cups.queueStop(wifiQueue).value_or(QueueStop::State{true}).isStopped);
    // The count is taken only after CUPS has no jobs left, so that a job printed twice would show
    // as two labels.
    EXPECT_TRUE(passes([&] { return cups.lpstat({"-o"}).output.isEmpty(); }, 30s));
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(printer.labels()[0].barcodeTexts(), Contains(label.barcode));
    EXPECT_THAT(engine->stop(), Succeeded());
}

/// A clerk reads the set-up's log to learn what went wrong: each road of the set-up says it there in words, with the
/// printer's serial, the network's name and the address, and none of the exchange's framing or the printer's bare
/// replies; the window says what the printer refused and the reason that it gave.
TEST_F(NetworkSetup, TheWiFiSetUpSaysInWordsWhatHappenedOnEachRoad) {
    UnsetWifiPrinter printer;
    const sim::WifiNetwork network = UnsetWifiPrinter::network();
    // Only the first attempt meets this reply. The second reaches the simulation with a wrong
    // password and the third with the right one, so one log holds all three outcomes.
    printer.script("WIFI CONNECTION", {.reply = "+ERR=-1\r\n", .times = 1});
    user->open(services(), printer, "WiFi");
    user->connectTo(network.ssid, network.password);
    EXPECT_THAT(answerAlert(), HasText("The printer refused the Wi-Fi network name or password. It gave as its reason: "
                                       "error code -1."));
    user->connectTo(network.ssid, "parcels-some-days");
    EXPECT_THAT(answerAlert(), HasText("did not return a valid IP"));
    user->connectTo(network.ssid, network.password);
    EXPECT_THAT(answerAlert(), HasText("Printer connected at"));

    Logger::flush();
    // Keeps the lines that contain the tag, so that other parts of the log can't satisfy or spoil
    // the checks.
    QStringList setUp = logText("installer.log").split('\n').filter("[Reconnect]");
    const QString log = setUp.join('\n');
    EXPECT_THAT(log, HasText("The printer is on USB and has Wi-Fi."));
    EXPECT_THAT(log, HasText("❌ The printer refused the network name or the password."));
    EXPECT_THAT(log, HasText("it refused one (error code -1)"));
    EXPECT_THAT(log, HasText("❌ The printer reported no address in 8 tries over 32 s"));
    EXPECT_THAT(log, HasText("✓ Printer " + printer.serial() + " reset its Wi-Fi module."));
    EXPECT_THAT(log, HasText("✓ The printer took the network name and password."));
    EXPECT_THAT(log, HasText(compose("joined the network with address {} (from DHCP)", UnsetWifiPrinter::lease)));
    EXPECT_THAT(log, HasText("✓ The Wi-Fi queue is made."));
    // The hexadecimal dump of the answer stays for support, who read the bytes.
    setUp = setUp.filter(QRegularExpression(R"(Phase [0-9]|[Ee]nvelope|ok:|\+OK|\+ERR)"));
    EXPECT_THAT(setUp, ElementsAre()) << log;
}

TEST_F(NetworkSetup, AModuleThatHangsInItsResetGetsNoCredentials) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    printer.script("WIFI RESET", {.hangs = true});

    user->open(services(), printer, "WiFi");
    user->connectTo("Warehouse", password);
    EXPECT_THAT(answerAlert(), HasText("The printer's Wi-Fi module didn't finish resetting"));
    EXPECT_TRUE(user->isOpen());
    // The name and password go out only after the reset has finished; here the flow ends before
    // that.
    EXPECT_THAT(printer.received(), Not(HasText("WIFI CONNECTION")));
    EXPECT_THAT(installer().state.unresponsivePrinters(),
                ElementsAre(testing::Field(&UnresponsivePrinter::serial, printer.serial())));
}

TEST_F(NetworkSetup, TheWiFiAddressIsCheckedAndTheQueueFollowsIt) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const sim::LanPort wifi(printer, lease);
    openAddressTab(printer, "WiFi");
    // Drops what opening the tab sent, so that the comparisons below see the updates' commands
    // alone.
    printer.forget();

    user->enterStatic("10.77.0.255", "255.255.255.0", "10.77.0.1");
    EXPECT_THAT(update(), HasText("is the network's broadcast address"));
    // The lease puts the printer in 10.77.0.x. This one is a warning that can be declined, and
    // "Cancel" has to leave the printer without a single command.
    user->enterStatic("192.168.9.9", "255.255.255.0", "192.168.9.1");
    EXPECT_THAT(update("Cancel"), HasText("is outside the printer's current network"));
    EXPECT_THAT(commandsOf(printer), IsEmpty());

    // Leading zeros are dropped and the numbers stay decimal: "060" has to become 60, not the 48
    // that an octal reading would give.
    user->enterStatic("10.77.000.060", "255.255.255.0", "10.77.0.01");
    EXPECT_THAT(update(), HasText("WiFi configured to Static IP 10.77.0.60 (verified by the printer)."));
    EXPECT_THAT(commandsOf(printer),
                ElementsAre("WIFI SETDHCP 0", R"(WIFI SETDHIP "10.77.0.60", "255.255.255.0", "10.77.0.1")",
                            "WIFI RESET", "WIFI GETIP"));
    EXPECT_FALSE(user->isOpen());
    expectQueueAt("10.77.0.60");
    expectPrints(printer);

    openAddressTab(printer, "WiFi");
    EXPECT_EQ(user->field("IP")->text(), "10.77.0.60");
    // The refusal comes once, so the later change to DHCP gets real replies. Until then the queue
    // has to stay at the last address that worked, 10.77.0.60.
    printer.script("WIFI SETDHIP", {.reply = "+ERR=-2\r\n", .times = 1});
    user->enterStatic("10.77.0.61", "255.255.255.0", "10.77.0.1");
    EXPECT_THAT(update(), testing::AllOf(HasText("Failed to update WiFi settings: "), HasText("+ERR=-2")));
    expectQueueAt("10.77.0.60");

    user->click("DHCP");
    EXPECT_THAT(update(), HasText("WiFi configured to DHCP (IP: 10.77.0.5)."));
    expectQueueAt(lease);
}

TEST_F(NetworkSetup, EthernetMovesToAStaticAddressThatAnswersPingsAndBack) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lease);
    openAddressTab(printer, "Ethernet");
    user->enterStatic("10.77.0.070", "255.255.255.0", "10.77.0.1");
    user->screenshot("ethernet-static");
    EXPECT_THAT(update(), HasText("Ethernet configured to Static IP 10.77.0.70."));
    // The alert doesn't say that the printer verified the address, as the Wi-Fi one does, so the
    // move is waited for.
    ASSERT_TRUE(eventually([&] { return lan.address() == "10.77.0.70"; }));

    openAddressTab(printer, "Ethernet");
    EXPECT_EQ(user->field("IP")->text(), "10.77.0.70");
    user->chooseTab("Ping");
    QString liveOutput;
    const Mirror<PingTabUIState>& ping = services().mirrors.openPingTabUIState;
    // Ends the connection when the test returns. Declared after `liveOutput`, it is destroyed
    // first, so the lambda can't write to a string that is gone.
    const QObject watcher;
    // Keeps output only while the ping is still running, which shows that lines arrive as they
    // come and not all at the end.
    QObject::connect(&ping, &MirrorSignals::changed, &watcher, [&] {
        if (ping.value() && ping.value()->isPinging && ping.value()->pingOutput.contains("bytes from"))
            liveOutput = ping.value()->pingOutput;
    });
    typeInto(user->field("Printer IP Address"), "10.77.0.070");
    user->click("Ping");
    // The button can be clicked again once the run is over, and only then is the summary complete.
    ASSERT_TRUE(eventually([&] { return user->canClick("Ping"); }));
    EXPECT_THAT(liveOutput, HasText("bytes from 10.77.0.70"));
    EXPECT_THAT(user->text(), HasText("4 packets transmitted"));
    // The tool's own first line comes first: nothing that Corvane itself was started with reaches it.
    EXPECT_THAT(ping.value()->pingOutput.section(u'\n', 1, 1).toStdString(), testing::StartsWith("PING 10.77.0.70 "));
    user->screenshot("ping-real");

    user->chooseTab(SheetUser::addressTab);
    waitFor("Static IP");
    user->click("DHCP");
    EXPECT_THAT(update(), HasText("Ethernet configured to DHCP."));
    EXPECT_TRUE(eventually([&] { return lan.address() == lease; }));
    // Only commands that begin with "NET" are compared: one for the static address and one for the
    // way back, with nothing sent twice.
    EXPECT_THAT(commandsOf(printer, {"NET"}),
                ElementsAre(R"(NET IP "10.77.0.70", "255.255.255.0", "10.77.0.1")", "NET DHCP"));
    EXPECT_THAT(printer.errors(), IsEmpty());
}

TEST_F(NetworkSetup, FlowsFinishTheirUpdatesAfterTheSheetHasGone) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const sim::LanPort wifi(printer, lease, {.awaitsWifiSetup = true});
    // Closes the sheet while its flow is under way, so no alert is left to wait for. The list of
    // installed printers tells instead when the flow has got through, and `settle` lets the
    // remaining work end before the queue is checked.
    const auto closeAndExpectQueueAt = [&](const QString& address) {
        emit services().remoteBus.closeReconnect();
        ASSERT_FALSE(user->isOpen());
        EXPECT_TRUE(eventually([&] {
            return testing::Value(installer().state.installedPrinters(),
                                  Contains(testing::Field(&InstalledPrinter::ipAddress, address)));
        }));
        settle();
        expectQueueAt(address);
    };

    user->open(services(), printer, "WiFi");
    user->connectTo("Warehouse", password);
    closeAndExpectQueueAt(lease);

    openAddressTab(printer, "WiFi");
    user->enterStatic("10.77.0.60", "255.255.255.0", "10.77.0.1");
    // Clicks directly because `update` would wait for the alert, and the sheet has to go before
    // that.
    user->click("Update");
    closeAndExpectQueueAt("10.77.0.60");
}

}
}
