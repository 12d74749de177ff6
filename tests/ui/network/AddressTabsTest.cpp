/*
 * Drives the address tabs for Wi-Fi and Ethernet against simulated printers, by clicks and by the
 * remote steps that support can send. The tests follow one path: a tab reads the printer's
 * settings over USB, unlocks its form, sends the chosen address, and then asks the printer for its
 * address before a queue is set up. Scripted replies and faults break this path at different
 * points, and the alerts, the log, the mirrored state and the address kept show how the sheet
 * copes.
 */
#include "ui/network/SheetTest.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QApplication>
#include <QDir>
#include <QScreen>

namespace corvane::test {
namespace {

// Adds to the sheet's fixture what the address tabs share: a way to the Wi-Fi tab, a picture of
// the whole screen and the mirrored form.
class AddressTabs : public SheetTest {
protected:
    // Puts the printer on the first network in range before the sheet opens, since the tab has an
    // address to read only from a connected printer. It does not wait for that reading: a test
    // that needs the form waits for "Static IP".
    void openWiFiTab() {
        wifi.change([](sim::PrinterState& state) {
            state.wifi.credentials = state.wifi.inRange.first();
            state.wifi.reset();
        });
        openWiFi();
        user.chooseTab(SheetUser::addressTab);
    }

    /// The sheet together with its alert, which is a window of its own.
    static void screenshotScreen(const QString& name) {
        // Lets pending paint events run first, so that an alert that has just opened is in the
        // picture.
        QCoreApplication::processEvents();
        const QDir folder(QCoreApplication::applicationDirPath() + "/../test-output");
        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(name + ".png")));
    }

    // Needs an address tab to have been on screen, because there is no value to take before that.
    [[nodiscard]] StaticDHCPUIState mirrored() const { return mirrors.openStaticDHCPUIState.value().value(); }
};

TEST_F(AddressTabs, TheFormShowsTheStoredAddressAndLetsOnlyAValidOneThrough) {
    addUSBQueue(wifi.serial());
    // Stored in the printer while it uses DHCP, so that the form must offer it once Static IP is
    // chosen.
    wifi.change([](sim::PrinterState& state) { state.wifi.addressing.staticAddress = "10.77.0.60"; });
    openWiFiTab();
    EXPECT_FALSE(user.canClick("Update"));
    user.screenshot("address-loading");
    waitFor("Static IP");
    EXPECT_THAT(platform.printSystem.endedBackends(), ElementsAre(wifi.serial()));
    user.screenshot("address-dhcp");
    user.click("About DHCP");
    EXPECT_THAT(user.text(), HasText("Suggest using DHCP"));
    screenshot(*QApplication::activePopupWidget(), "network-address-help");
    QApplication::activePopupWidget()->close();

    user.click("Static IP");
    EXPECT_THAT(user.text(), HasText("IP\n10.77.0.60\nSubnet Mask\n255.255.255.0\nGateway\n10.77.0.1"));
    // The letter and the space are dropped from the address as it is entered, leaving 10.77.0.60.
    // The mask fails because 256 is above 255, and the gateway because it is empty, so the message
    // names just these two.
    user.enterStatic("10.77.x0. 60", "255.255.255.256", "");
    EXPECT_EQ(user.field("IP")->text(), "10.77.0.60");
    EXPECT_THAT(user.text(), HasText("Invalid Subnet Mask, Gateway. Each must be"));
    EXPECT_FALSE(user.canClick("Update"));
    user.screenshot("address-invalid");
    VelmoraTheme::install(VelmoraTheme::Scheme::dark);
    user.screenshot("address-invalid-dark");
    VelmoraTheme::install(VelmoraTheme::Scheme::light);

    // The static fields are still invalid, but with DHCP they are not sent and so do not block
    // Update.
    user.click("DHCP");
    EXPECT_TRUE(user.canClick("Update"));
    EXPECT_THAT(logText("wifi-setup.log"), HasText(" +0000] printerSerial: '7731W00001W'\n[WiFiSetup "));
}

TEST_F(AddressTabs, AReadingThatFailsOrIsAnotherPrintersFillsNothing) {
    wifi.script("WIFI GETIP", {.times = 1, .hangs = true});
    openWiFiTab();
    waitFor("WiFi not configured yet");
    user.screenshot("address-not-ready");
    // A remote step gets no further than a click would: with the reading failed, there is nothing
    // sound to apply.
    remote("apply-ip");
    EXPECT_THAT(log.text(), HasText("tab not ready (isLoading=false isSending=false loadFailed=true) — ignored."));

    wifi.setFaults({.wrongSerial = "7731W00002W"});
    user.click("Retry");
    waitFor("USB cable required");
    // The reply was complete but came from another serial. Its values must not reach the form,
    // where they could be sent to this printer.
    EXPECT_EQ(mirrored().gateway, "");
    wifi.setFaults({});
    user.click("Retry");
    waitFor("Static IP");

    // Cut short, so that the envelope has no body and its serial is in the raw reply only.
    ethernet.script("DIGNOSTIC DIGREPORT REPMACADDR", {.hangs = true});
    ethernet.setFaults({.wrongSerial = "7731R00002E"});
    openEthernet(SetupOccasion::again);
    waitFor("USB cable required");
    EXPECT_EQ(mirrored().gateway, "");
    user.screenshot("ethernet-failed");
    ethernet.setFaults({});
    user.click("Retry");
    waitFor("TV-7731R00001E");
    EXPECT_EQ(mirrored(),
              (StaticDHCPUIState{
                  .isDHCP = true, .staticIP = "10.77.0.40", .subnetMask = "255.255.255.0", .gateway = "10.77.0.1"}));
}

TEST_F(AddressTabs, AnAddressThatThePrinterNeverConfirmsIsKeptOnlyIfItWasTyped) {
    openWiFiTab();
    waitFor("Static IP");
    wifi.script("WIFI GETIP", {.reply = "+OK=0.0.0.0\r\n", .times = 8});
    user.click("Update");
    waitFor("Waiting for printer to get a DHCP IP…");
    user.screenshot("address-sending");
    EXPECT_THAT(nextAlert(), HasText("DHCP — but the new IP could not be read within 32 seconds"));
    EXPECT_THAT(cups.names(), IsEmpty());
    // The log that the sheet shows says what each poll heard, in words.
    EXPECT_THAT(logText("wifi-setup.log"),
                testing::AllOf(HasText("asking the printer every 4 s for its Wi-Fi address"),
                               HasText("attempt 8/8 — the printer answered in full (serial '"),
                               Not(HasText("envelopeOk")), Not(HasText("polling"))));

    openWiFiTab();
    waitFor("Static IP");
    // The printer reports .50 where .60 was typed. The alert says that it was not confirmed, but
    // the typed address is the one that is kept, whereas with DHCP there was none to keep.
    wifi.script("WIFI GETIP", {.reply = "+OK=192.168.1.50\r\n"});
    user.enterStatic("192.168.1.60", "255.255.255.0", "192.168.1.1");
    user.click("Update");
    EXPECT_THAT(nextAlert(), HasText("Static IP 192.168.1.60 — but the printer did not confirm the address"));
    EXPECT_EQ(wifiAddress(), "192.168.1.60");
}

TEST_F(AddressTabs, AQueueThatCannotFollowThePrinterIsReportedAndTheSheetStaysForAnotherTry) {
    openWiFiTab();
    waitFor("Static IP");
    // The printer confirms the new address, so the refused lpadmin is the only thing that fails.
    wifi.script("WIFI GETIP", {.reply = "+OK=192.168.1.60\r\n"});
    tools.on("lpadmin", "refused", 1);
    user.enterStatic("192.168.1.60", "255.255.255.0", "192.168.1.1");
    user.click("Update");
    const QString alert = nextAlert();
    EXPECT_THAT(alert, HasText("Driver install failed. Printer may still be accessible at 192.168.1.60."));
    EXPECT_THAT(alert, Not(HasText("WiFi configured")));
    screenshotScreen("network-address-queue-failed");
    EXPECT_EQ(wifiAddress(), "192.168.1.60");
    const std::vector<LogLine> lines = log.lines();
    EXPECT_TRUE(std::ranges::any_of(lines, [](const LogLine& line) {
        return line.level == LogLevel::error &&
               line.message.contains("Printer may still be accessible at 192.168.1.60");
    }));

    user.click("OK");
    ASSERT_TRUE(user.isOpen());
    EXPECT_TRUE(user.canClick("Update"));
}

TEST_F(AddressTabs, ThePrinterIsNotGivenThisComputersAddress) {
    openWiFiTab();
    waitFor("Static IP");
    user.enterStatic(platform.network.interfaces.first().address.toString(), "255.255.255.0", "192.168.1.1");
    user.click("Update");
    EXPECT_THAT(nextAlert(), HasText("belongs to this computer"));
}

TEST_F(AddressTabs, SupportsStepsPassTheSameChecksAndOnlyTheTabOnScreenIsMirrored) {
    openWiFiTab();
    remote("set-static-fields", {{"ip", "1.1.1.1"}});
    // The step came while the tab was still reading, so it changed nothing.
    EXPECT_EQ(mirrored().staticIP, "");
    waitFor("Static IP");

    const auto applyStatic = [&](const QString& ip) {
        remote("apply-ip", {{"dhcp", false}, {"ip", ip}, {"mask", "255.255.255.0"}, {"gateway", "10.0.0.1"}});
    };
    // Ends in the letter o and not in a zero, and is turned away by the same check as typed input.
    applyStatic("10.0.0.6o");
    EXPECT_THAT(log.text(), HasText("invalid field(s): ip='10.0.0.6o' mask='255.255.255.0' gw='10.0.0.1' — ignored."));
    applyStatic("10.0.0.60");
    EXPECT_THAT(nextAlert(), HasText("Static IP doesn't match this network"));
    user.screenshot("address-warning");
    // Changes the field while the warning is open. What gets saved is the address that the warning
    // was about, .60 and not .99.
    remote("set-static-fields", {{"ip", "10.0.0.99"}});
    user.click("Save Anyway");
    EXPECT_TRUE(mirrored().isSending);

    // Leaves the tab while it is sending. The work goes on until the printer is installed, but the
    // mirrored state stays as it was when the tab left the screen.
    remote("switch-tab", {{"tab", 0}});
    const StaticDHCPUIState last = mirrored();
    ASSERT_TRUE(eventually(clock, [&] { return !installer.state.installedPrinters().isEmpty(); }));
    settle();
    EXPECT_EQ(wifiAddress(), "10.0.0.60");
    EXPECT_EQ(mirrored(), last);

    openEthernet(SetupOccasion::again);
    waitFor("Current IP");
    // Unplugged after the form has loaded, so that it is the sending that fails and not the
    // reading.
    links.bus.unplug(ethernet.serial());
    remote("set-ip-mode", {{"dhcp", false}});
    remote("apply-ip");
    user.screenshot("ethernet-sending");
    EXPECT_THAT(nextAlert(), HasText("Failed to update Ethernet settings: Error: USB printer with serial"));
    remote("dhcp-alert-dismiss");
    ASSERT_TRUE(user.isOpen());

    plug(ethernet);
    remote("apply-ip");
    EXPECT_THAT(nextAlert(), HasText("Ethernet configured to DHCP."));
    remote("dhcp-alert-dismiss");
    // Dismissing the alert closes the sheet after a success. After the failure above it stayed
    // open for another try.
    EXPECT_FALSE(user.isOpen());
}

}
}
