/*
 * Drives the network set-up sheet by clicks, typing and remote actions, and checks both ends: the
 * text and alerts that a person sees, and the commands that reached a simulated printer. A test
 * opens the sheet for one printer, sets up how the printer, the platform or the USB bus will
 * behave, and starts an action. It then waits for a text or an alert before looking at counts or
 * stored state, since the work goes on after the click. Printer commands, scripts and faults carry
 * over from step to step within a test, so the steps depend on their order.
 */
#include "core/Text.h"
#include "kit/ForeignWords.h"
#include "ui/network/SheetTest.h"
#include "ui/network/model/ConnectionSetupModel.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace corvane::test {
namespace {

using ConnectionSetup = SheetTest;

const QString autoConnect = "Connect to This Computer's Wi-Fi";
const QString autoEthernet = "Automatically setup printer for ethernet connected network";

TEST_F(ConnectionSetup, TheComputersOwnNetworkIsUsedWhenItsPasswordCanBeRead) {
    addUSBQueue(wifi.serial());
    openWiFi(SetupOccasion::again);
    user.screenshot("wifi");
    user.click(autoConnect);
    EXPECT_THAT(nextAlert(), testing::AllOf(HasText("Could not determine the computer's current Wi-Fi network."),
                                            HasText("This computer is not on Wi-Fi (it may be on Ethernet)"),
                                            HasText("under “Option 2 — Manual Connect” below.")));
    user.click("OK");

    // The platform now names a network but still has no password for it. This case ends in a
    // notice that is read from the sheet itself, where the click before it ended in an alert.
    platform.wifi.ssid = "Warehouse";
    user.click(autoConnect);
    waitFor("NetworkManager did not hand out this network's password");
    EXPECT_THAT(user.text(), HasText("MAC: 02-77-31-0F-00-01"));
    // The list covers everything since the test began, so neither of the two failed attempts may
    // have sent the printer a WIFI command.
    EXPECT_THAT(commandsOf(wifi), IsEmpty());
    EXPECT_THAT(user.text(), NamesNoMac());
    user.screenshot("wifi-notice");

    platform.wifi.password = "parcels-all-day";
    user.click(autoConnect);
    waitFor("Waiting for printer to connect to \"Warehouse\"…");
    EXPECT_FALSE(user.canClick("Scan"));
    user.screenshot("wifi-working");
    EXPECT_THAT(nextAlert(), HasText("Printer reconnected at 192.168.1.50 with DHCP IP."));
    EXPECT_THAT(platform.printSystem.endedBackends(), ElementsAre(wifi.serial()));
    user.screenshot("wifi-success");
    user.click("OK");
    // Confirming the success closes the sheet, whereas the failures in the next test leave it open
    // for another try.
    EXPECT_FALSE(user.isOpen());
}

TEST_F(ConnectionSetup, AFailedSetUpSaysWhyAndKeepsTheSheetOpen) {
    openWiFi();
    // Makes one attempt and returns its alert text. The text is taken before OK is clicked,
    // because it is read from the open dialog. The next call types into the same sheet, so a sheet
    // that closed after an error would break it.
    const auto failure = [&](const QString& password) {
        user.connectTo("Warehouse", password);
        const QString text = nextAlert();
        user.screenshot("wifi-error");
        user.click("OK");
        EXPECT_THAT(text, HasText("Error"));
        return text;
    };

    // The printer refuses once and repeats the password in its reason. The alert has to mask it as
    // ****, and the installer log must not hold it even as hex bytes. A refused connection also
    // ends before any address is asked for.
    wifi.script("WIFI CONNECTION", {.reply = "+ERR=3 bad key hunter-two\r\n", .times = 1});
    EXPECT_THAT(failure("hunter-two"), HasText("It gave as its reason: '3 bad key ****'."));
    EXPECT_THAT(installerLog(), Not(HasText(hexBytes("hunter-two"))));
    EXPECT_EQ(wifi.count("WIFI GETIP"), 0);

    // The scripted refusal is used up, so this attempt gets as far as asking for an address. The
    // count was 0 before it, so all 8 requests belong to this attempt.
    EXPECT_THAT(failure("wrong"), HasText("did not return a valid IP after connecting to \"Warehouse\""));
    EXPECT_EQ(wifi.count("WIFI GETIP"), 8);

    // An answer that carries another serial number must not lead to an address being stored for
    // this printer.
    wifi.setFaults({.wrongSerial = "7731W00002W"});
    EXPECT_THAT(failure("parcels-all-day"), HasText("Response came from a different printer"));
    EXPECT_EQ(wifiAddress(), "");

    wifi.setFaults({});
    // With the faults cleared the printer does join, and only the driver step fails. That is why
    // the message can still give the address 192.168.1.50.
    tools.on("lpadmin", "refused", 1);
    EXPECT_THAT(failure("parcels-all-day"),
                HasText("Driver install failed. Printer may still be accessible at 192.168.1.50."));

    // Unplugging comes last, since the cases above need the printer to answer over USB.
    links.bus.unplug(wifi.serial());
    EXPECT_THAT(failure("parcels-all-day"), HasText("Reconnect the USB cable and try Connect again."));
}

TEST_F(ConnectionSetup, AControlCharacterCannotSmuggleInACommand) {
    openWiFi();
    // The first pair hides a quote and a line break in the name, the second in the password. Sent
    // as they are, they would end the quoted argument and begin a new line with INITIALPRINTER.
    for (const QJsonObject& credentials : {QJsonObject{{"ssid", "x\", \"y\"\r\nINITIALPRINTER"}, {"password", "p"}},
                                           QJsonObject{{"ssid", "Warehouse"}, {"password", "p\"\nINITIALPRINTER"}}}) {
        remote("wifi-manual-connect", credentials);
        EXPECT_THAT(nextAlert(), HasText("contains a control character"));
    }
    // Both words are looked for: the attempt must be refused as a whole, so not even the WIFI part
    // may have been sent.
    EXPECT_THAT(commandsOf(wifi, {"WIFI", "INITIALPRINTER"}), IsEmpty());
}

TEST_F(ConnectionSetup, AnEarlierReportPassesThePreflightOnlyForItsOwnPrinter) {
    // The full report is read from the Wi-Fi printer while it still answers. Afterwards ALLCONFIG
    // hangs on both printers, so the one thing that can let a sheet go on is this earlier report,
    // and it belongs to one serial number.
    ASSERT_TRUE(await(clock, services.printerManager.parseAllConfigEnveloped(3s, wifi.serial())));
    for (sim::SimulatedPrinter* printer : {&wifi, &ethernet})
        printer->script("ALLCONFIG", {.hangs = true});

    // Opened directly because openWiFi uses the Wi-Fi printer; here the other printer has to be
    // treated as a Wi-Fi set-up.
    user.open(services, ethernet, "WiFi");
    user.connectTo("Warehouse", "parcels-all-day");
    EXPECT_THAT(nextAlert(), HasText("The Wi-Fi feature is not detected"));

    openWiFi();
    user.connectTo("Warehouse", "parcels-all-day");
    EXPECT_THAT(nextAlert(), HasText("Printer connected at 192.168.1.50"));
}

TEST_F(ConnectionSetup, AScanTurnsTheNameIntoAListUntilOneFindsNothing) {
    openWiFi();
    typeInto(user.field("Password"), "second-floor");
    user.click("Show password");
    user.click("Scan");
    EXPECT_FALSE(user.canClick("Scanning..."));
    user.screenshot("wifi-scanning");

    auto* list = user.sheet().findChild<QComboBox*>();
    // The list opens by itself when the scan is done, so its visible popup marks the end of the
    // scan.
    ASSERT_TRUE(eventually(clock, [&] { return list->view()->isVisible(); }));
    EXPECT_THAT(mirrors.openReconnectUIState.value()->scannedSSIDs, ElementsAre("Warehouse", "Front Office"));
    EXPECT_EQ(list->currentText(), "Warehouse");
    list->hidePopup();
    user.screenshot("wifi-scanned");
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(mirrors.openReconnectUIState.value()->selectedSSID, "Front Office");
    // Home goes to the first entry, for which Connect is not offered even though a password has
    // been typed.
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_FALSE(user.canClick("Connect"));

    // With WIFI RESET hanging, the second scan gives up before WIFI SCAN, so the count stays at
    // the 1 from the first scan. The printer is then counted as unresponsive and the list is
    // hidden again.
    wifi.script("WIFI RESET", {.hangs = true});
    user.click("Scan");
    EXPECT_THAT(nextAlert(), HasText("No Wi-Fi networks were found"));
    EXPECT_THAT(user.sheet().model().connectionSetup().scanLog(), Contains(HasText("skipping WIFI SCAN")));
    EXPECT_EQ(wifi.count("WIFI SCAN"), 1);
    EXPECT_EQ(installer.state.unresponsivePrinters().size(), 1);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(ConnectionSetup, AScannedNameWithAccentsCanBeJoined) {
    wifi.change([](sim::PrinterState& state) { state.wifi.inRange = {{"Zoë’s Café", "espresso"}}; });
    openWiFi();
    typeInto(user.field("Password"), "espresso");
    user.click("Scan");
    // No name is picked here: Connect can be clicked only because the scan has selected the one
    // network in range.
    ASSERT_TRUE(eventually(clock, [&] { return user.canClick("Connect"); }));
    user.click("Connect");
    EXPECT_THAT(nextAlert(), HasText("Printer connected at 192.168.1.50"));
}

TEST_F(ConnectionSetup, EthernetGetsDHCPAndUpToFourRestarts) {
    openEthernet();
    user.screenshot("ethernet");
    user.click(autoEthernet);
    // Pulling the cable during this wait lets the DHCP command through but makes every attempt at
    // RESTART fail.
    waitFor("Waiting 2 s");
    links.bus.unplug(ethernet.serial());
    EXPECT_THAT(nextAlert(), HasText("the RESTART command failed to send after 4 attempts"));
    EXPECT_EQ(mirrors.openReconnectUIState.value()->workingMessage, "Restarting printer… (retry 4/4)");
    user.click("OK");

    user.click(autoEthernet);
    EXPECT_THAT(nextAlert(), HasText("Failed to set Ethernet to DHCP over USB.\n\nResponse: Error: USB printer"));
    user.click("OK");

    plug(ethernet);
    user.click(autoEthernet);
    EXPECT_THAT(nextAlert(), HasText("Ethernet set to DHCP and printer restarted."));
    // The first and third runs delivered NET DHCP; the second found no printer to send it to. Only
    // the third got as far as a restart.
    EXPECT_EQ(ethernet.count("NET DHCP"), 2);
    EXPECT_EQ(ethernet.state().restarts, 1);
}

TEST_F(ConnectionSetup, SupportSeesAndDrivesTheSheetUntilItCloses) {
    openWiFi();
    EXPECT_EQ(mirrors.openReconnectInfo.value(), (ReconnectSheetInfo{wifi.serial(), "7731W", "WiFi", "", "", true, 0}));
    // A tab number that is too high or too low is brought into range, 5 to 2 and -1 to 0. The text
    // "0" is not a number, so the tab stays at 2.
    const std::pair<QJsonValue, int> switches[] = {{5, 2}, {"0", 2}, {-1, 0}};
    for (const auto& [asked, tab] : switches) {
        remote("switch-tab", {{"tab", asked}});
        EXPECT_EQ(mirrors.openReconnectInfo.value()->currentTab, tab);
        EXPECT_EQ(user.sees("Ping output"), tab == 2);
    }

    // Each credential is taken on its own: the first action sets only the name, and the second
    // sets only the password because 7 is not text. The connect without a password and the
    // Ethernet action on a Wi-Fi sheet must change nothing, which comparing the whole state shows.
    remote("set-wifi-credentials", {{"ssid", "Dock"}});
    remote("set-wifi-credentials", {{"ssid", 7}, {"password", "secret"}});
    remote("wifi-manual-connect", {{"ssid", "Warehouse"}});
    remote("ethernet-auto-setup");
    EXPECT_EQ(mirrors.openReconnectUIState.value(), ReconnectUIState{.selectedSSID = "Dock"});
    EXPECT_EQ(user.field("Password")->text(), "secret");
    EXPECT_THAT(log.text(), HasText("Remote wifi-manual-connect missing ssid/password — ignored."));

    // The second press comes while the first is still at work and is dropped, so the printer gets
    // a single WIFI CONNECTION.
    for (int press = 0; press < 2; ++press)
        remote("wifi-manual-connect", {{"ssid", "Warehouse"}, {"password", "parcels-all-day"}});
    EXPECT_THAT(nextAlert(), HasText("Success"));
    EXPECT_EQ(wifi.count("WIFI CONNECTION"), 1);
    remote("dismiss-result");
    ASSERT_TRUE(user.isOpen());
    EXPECT_EQ(user.alertText(), "");

    emit services.remoteBus.closeReconnect();
    // The scan is requested before isOpen lets the closed sheet be deleted, so a sheet object that
    // still exists must not start it.
    remote("wifi-scan");
    EXPECT_FALSE(user.isOpen());
    EXPECT_FALSE(mirrors.openReconnectInfo.value());
    EXPECT_FALSE(mirrors.openReconnectUIState.value()->isScanning);
}

}
}
