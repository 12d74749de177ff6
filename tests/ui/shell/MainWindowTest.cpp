/*
 * Runs the main window over fake printers, CUPS, radio and clock, and judges it by the text it
 * shows, the bytes that printers receive and the values it mirrors for the support side. Most
 * tests prepare queues and settings, call openScanned(), then click buttons, edit the installer's
 * lists or emit bus signals. They call settle() before reading a result that arrives through the
 * event loop, and pass delays such as a button's spinner by advancing the clock.
 */
#include "ui/shell/MainWindow.h"

#include "kit/ForeignWords.h"
#include "link/EngineStatusFiles.h"
#include "queues/DeviceURI.h"
#include "services/MakerServices.h"
#include "ui/guides/BluetoothFixGuideSheet.h"
#include "ui/guides/FirmwareUploadSheet.h"
#include "ui/network/ReconnectSheet.h"
#include "ui/pages/PrinterToolView.h"
#include "ui/settings/MoreSettingsSheet.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/shell/ContentView.h"
#include "ui/shell/PrinterInstallationView.h"
#include "ui/shell/model/BannerTexts.h"
#include "ui/shell/model/ContentModel.h"
#include "ui/shell/model/RestartAll.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace corvane::test {

using testing::AllOf;
using testing::SizeIs;

// Holds one window over the base fixture's services, which are built before it and outlive it. The
// window exists when a test body starts but is hidden until open(), so a test can set up queues,
// configuration and answers first.
class MainWindowTest : public OfflineAppTest {
protected:
    // The terms are accepted before finishCheckingTerms(), so the window goes on to its pages;
    // without that it would stop at the terms, as the first test has it do.
    void open() {
        ASSERT_TRUE(await(services.maker.appState.acceptTerms()).ok);
        window.finishCheckingTerms();
        window.show();
    }

    /// With no first scan to come.
    void openScanned() {
        // Accepting the terms starts the first scan unless one is already complete. Recording an
        // empty, finished scan beforehand keeps the lists that a test has set up from being
        // scanned over.
        installer.state.finishScan({});
        open();
        settle();
    }

    /// On both palettes, for a person to look at.
    void photograph(const QString& state) {
        // Each state gives two pictures, for example main-banners-dark and main-banners-light.
        // Light comes last, so the rest of the test runs on the light palette.
        for (const auto scheme : {VelmoraTheme::Scheme::dark, VelmoraTheme::Scheme::light}) {
            VelmoraTheme::install(scheme);
            screenshot(window, "main-" + state + (scheme == VelmoraTheme::Scheme::dark ? "-dark" : "-light"));
        }
    }

    [[nodiscard]] QString shown() const { return visibleText(window); }
    // Null when no settings panel is open. One ID serves all printers, so the panel of a second
    // printer takes the place of the first one's.
    [[nodiscard]] QWidget* settingsPanel() { return window.panels().panel(PrinterInstallationView::settingsPanelID); }

    MainWindow window{services};
};

TEST_F(MainWindowTest, TheFirstScanWaitsForTheTermsAndRunsOnce) {
    window.show();
    EXPECT_THAT(shown(), HasText("Checking Terms..."));
    await(services.maker.appState.checkTerms());
    window.finishCheckingTerms();
    settle();
    photograph("terms");
    // The check has ended but nobody has accepted anything, so the installer must neither be
    // scanning nor count a scan as done.
    EXPECT_FALSE(installer.state.isScanning() || installer.state.scanComplete());

    QStringList stages;
    QStringList barBeforeListing;
    // Connected before the terms are accepted, because that starts the scan. A stage's text is
    // gone once the next one begins, so the labels are read at each state change; a text already
    // noted is skipped, since one stage can bring several changes.
    QObject::connect(&installer.state, &InstallerState::scanStateChanged, &window, [&] {
        for (const QLabel* label : window.findChildren<QLabel*>()) {
            if (label->text().endsWith(" Printers...") && !stages.contains(label->text()))
                stages.append(label->text());
            // The engine may have made queues already: until the scan has asked CUPS, the bar does not say that
            // there are none.
            if (installer.state.isScanning() && label->isVisible() && label->text().endsWith(" installed yet"))
                barBeforeListing.append(label->text());
        }
    });
    ASSERT_TRUE(await(services.maker.appState.acceptTerms()).ok);
    photograph("scanning");
    // Both halves are needed: the text alone is absent before the first stage too, and the count
    // alone is reached while the third stage is still on screen.
    ASSERT_TRUE(eventually(clock, [&] { return stages.size() == 3 && !shown().contains(" Printers..."); }));
    EXPECT_THAT(stages, ElementsAre("Scanning USB Printers...", "Scanning Network Printers...",
                                    "Discovering DNS-SD Printers..."));
    EXPECT_THAT(barBeforeListing, IsEmpty());
    EXPECT_THAT(shown(), AllOf(HasText("0 printer(s)"), HasText("All detected printers are installed."),
                               HasText("No printers installed yet"), Not(HasText("Scanning..."))));
    photograph("empty");

    // Leaving the page and coming back shows it again, which must not scan again. The restart
    // button serves as the sign, as it is disabled during a scan.
    click(window, "Support");
    click(window, "Printers");
    EXPECT_TRUE(findButton(window, "Restart all printers")->isEnabled()) << "a second scan has begun";
}

TEST_F(MainWindowTest, TheTablesFollowTheListsInPlace) {
    addNetworkQueue("7731R00001E", "192.168.1.20");
    addUSBQueue("9902F00002U");
    addNetworkQueue("7731W00003W", "192.168.1.21", "WiFi");
    addNetworkQueue("OTHER1", "192.168.1.22");
    // The indexes follow the order in which the queues were added above. Each row gets its own
    // case: online by network, online by USB, shared and stopped, and another maker's printer with
    // an unknown status.
    installer.state.editInstalledPrinters([](QList<InstalledPrinter>& printers) {
        printers[0].macAddress = "02-77-31-0E-00-01";
        printers[1].macAddress = "02-99-02-0E-00-02";
        printers[2].shareSubtitle = "Shared by packing-desk-2";
        printers[2].displayIP = "192.168.1.77";
        printers[2].status = PrinterConnectionStatus::offline;
        printers[2].stopReason =
            "Printer stopped due to backend errors; please consult the error_log file for details.";
        printers[3].displayName = "Another maker’s printer, with a name that is too long";
        printers[3].status = PrinterConnectionStatus::unknown;
        printers[3].connectionType = "Bonjour"; // As a queue at a printer's own IPP address is listed.
    });
    installer.state.setUnsetPrinters(
        {{.model = "7731W", .connectionType = "WiFi", .serialNumber = "7731W00004W", .macAddress = "02-77-31-0F-00-04"},
         {.model = "7731M", .connectionType = "bt", .serialNumber = "OTHER2"}});
    openScanned();
    photograph("populated");
    // Rows 0 and 1 are online, row 2 is offline and row 3 is unknown, and unknown does not count
    // as online: 2 of 4. Row 2 shows its displayIP in place of its ipAddress, and the MAC address
    // of the USB queue stays out of the table.
    EXPECT_THAT(shown(), AllOf(HasText("4 printer(s)"), HasText("2 detected"), HasText("Bluetooth SIG"),
                               HasText("2 of 4 online · Stopped: "), Not(HasText("02-99-02-0E-00-02")),
                               Not(HasText("192.168.1.21"))));
    // Why CUPS keeps the stopped queue's jobs, and what lets them go, is on its row, not only in a tooltip.
    EXPECT_THAT(shown(), AllOf(HasText("CUPS stopped this queue because a job could not be sent to the printer"),
                               HasText("/var/log/cups/error_log"), HasText("cupsenable "), Not(HasText("consult"))));
    EXPECT_THAT(shown(), AllOf(HasText("DNS-SD"), NamesNoMac()));
    const InstalledPrinter foreign = installer.state.installedPrinters().last();
    EXPECT_FALSE(findButton(window, "Settings: " + foreign.displayName)->isEnabled());

    // Clicking an address copies it. Clicking the dash afterwards must leave the clipboard as it
    // was.
    click(window, "192.168.1.77");
    click(window, "—");
    EXPECT_EQ(QApplication::clipboard()->text(), "192.168.1.77");

    // QPointer turns null if the button is deleted. Finding the same button under the new address
    // therefore proves that the row was updated and not rebuilt, even though the printer's id
    // changed as well.
    const QPointer<QAbstractButton> cell = findButton(window, "192.168.1.20");
    installer.state.editInstalledPrinters([](QList<InstalledPrinter>& printers) {
        printers.resize(1);
        printers[0].id = QUuid::createUuid();
        printers[0].ipAddress = "192.168.1.30";
    });
    installer.state.setUnsetPrinters({});
    settle();
    EXPECT_EQ(findButton(window, "192.168.1.30"), cell);
    EXPECT_THAT(shown(), AllOf(HasText("1 printer online"), Not(HasText("OTHER")), Not(HasText("Bluetooth SIG"))));
}

TEST_F(MainWindowTest, BannersNameThePrinterAndCanBeDismissed) {
    addUSBQueue("7731W00001W");
    // Both queues carry the same serial number, so the banner has to choose by connection. The
    // report below says WiFi, and the text must name this queue and not the USB one.
    const InstalledPrinter wireless = addNetworkQueue("7731W00001W", "192.168.1.21", "WiFi");
    configuration.pairingPIN = "4711";
    openScanned();
    installer.state.setCupsAccessAdvice("Run `sudo usermod -aG lpadmin sam`, then log out and in again.");
    installer.state.setBluetoothPermissionMissing(true);
    installer.state.setBluetoothPrintFailure(BluetoothPrintFailure{
        .mac = "0077310B0001", .model = "7731M", .kind = BluetoothPrintFailure::Kind::notPaired, .at = clock.now()});
    installer.state.markPrinterUnresponsive({"7731W00001W", "7731W", "WiFi"});
    settle();
    window.resize(1080, 900);
    photograph("banners");
    EXPECT_THAT(shown(), AllOf(HasText("usermod"), HasText("Bluetooth printing is blocked"), HasText("(PIN 4711)."),
                               HasText("Velmora 7731M Bluetooth isn't paired with this computer"),
                               HasText("isn’t responding over Wi-Fi\nDriver instance: " + wireless.displayName +
                                       " · Connection: Wi-Fi (192.168.1.21)  ← not answering\n")));

    // Two banners can be dismissed here. The first click takes away the pairing banner, and
    // settle() lets it go before the same title is looked up again for the one about the silent
    // printer.
    click(window, "Dismiss");
    settle();
    EXPECT_THAT(shown(), AllOf(Not(HasText("isn't paired")), HasText("isn’t responding")));
    click(window, "Dismiss");
    settle();
    EXPECT_THAT(shown(), Not(HasText("isn’t responding")));
}

TEST_F(MainWindowTest, TheEngineSayingThatItCannotSaveItsRecordsShowsABannerUntilItCanAgain) {
    addUSBQueue("7731W00001W");
    openScanned();
    // Plays the engine's part by writing its health file, then runs a status refresh, which brings
    // the file's news to the window. The second call overwrites the file, so the banner has to
    // follow the latest value.
    const auto engineSays = [&](bool isUnsaved) {
        ASSERT_TRUE(EngineHealthFile::save(EngineHealthFile::path(paths),
                                           {.version = "1.2", .pid = 4242, .recordsUnsaved = isUnsaved}));
        await(installer.refreshInstalledPrintersStatus());
        settle();
    };
    engineSays(true);
    window.resize(1080, 700);
    photograph("records-unsaved");
    EXPECT_THAT(shown(), AllOf(HasText("Corvane can’t save its printing records"), HasText("Free some disk space"),
                               HasText("Folder: " + paths.support)));
    engineSays(false);
    EXPECT_THAT(shown(), Not(HasText("can’t save its printing records")));
}

TEST_F(MainWindowTest, TheBlockedBluetoothBannerSaysWhenTheDesktopHasNoBluetoothSettingsToOpen) {
    openScanned();
    bluetooth.radio.setAuthorization(BluetoothAuthorization::restricted, BluetoothBlock::serviceMissing);
    installer.state.setBluetoothPermissionMissing(true);
    // The fake notes the page it was asked for and then answers that no program can open it, so
    // the request and the message shown for the failure can be checked separately.
    systemSettings.answer = SystemSettings::Opening::noProgram;
    click(window, "Open Desktop Bluetooth Settings");
    settle();
    EXPECT_THAT(systemSettings.pages,
                ElementsAre("x-apple.systempreferences:com.apple.preference.security?Privacy_Bluetooth"));
    EXPECT_THAT(shown(), HasText(BluetoothSettings::missingProgramText()));
    window.resize(1080, 700);
    photograph("banner-no-settings-program");

    // An attempt that succeeds must take away the message left by the one that failed, while the
    // banner itself stays because printing is still blocked.
    systemSettings.answer = SystemSettings::Opening::opened;
    click(window, "Open Desktop Bluetooth Settings");
    settle();
    // A service that is not running is not the account's fault.
    EXPECT_THAT(shown(), AllOf(HasText("Bluetooth printing is blocked"), Not(HasText("No Bluetooth settings")),
                               HasText("(bluetoothd) isn't running. Start it (sudo systemctl start bluetooth"),
                               Not(HasText("adduser")), NamesNoMac()));

    // Once it runs and refuses this account, the banner says so without waiting for the next refresh.
    bluetooth.radio.setAuthorization(BluetoothAuthorization::denied);
    // The reason is set before the state, so that it is already in place when the state change
    // reaches the banner.
    bluetooth.radio.setState(RadioState::unauthorized);
    settle();
    EXPECT_THAT(shown(), AllOf(HasText("Debian lets the members of the group bluetooth use it: add this account to "
                                       "that group (sudo adduser $USER bluetooth) and log in again, then print again."),
                               Not(HasText("isn't running"))));
}

TEST(BluetoothFixTargets, AreNamedAfterTheBluetoothQueueOnly) {
    const BluetoothPrintFailure failure{.mac = "0077310B0001"};
    // The failure has the MAC address in capitals without colons and this entry has it in small
    // letters with them, yet they must match. The entry then leads to the serial number, and that
    // to the queue.
    const QList<KnownBluetooth> known{{"7731M00001P", "7731M", "00:77:31:0b:00:01"}};
    const InstalledPrinter usb{.displayName = "By cable", .connectionType = "USB", .serialNumber = "7731M00001P"};
    const InstalledPrinter queue{
        .displayName = "Packing", .connectionType = "Bluetooth", .serialNumber = "7731M00001P"};

    EXPECT_EQ(bluetoothFixTarget(failure, known, {usb, queue}).displayName, "Packing");
    // The USB queue has the right serial number but the wrong connection, so it is passed over and
    // the name is made from the known model.
    EXPECT_EQ(bluetoothFixTarget(failure, known, {usb}).displayName, "Velmora 7731M Bluetooth");
    // With no known device the MAC address leads to no serial number. The serial stays empty even
    // though a Bluetooth queue is in the list; it is not picked by guesswork.
    EXPECT_EQ(bluetoothFixTarget(failure, {}, {queue}).serial, "");
}

// Five queues make four targets. The network and the USB queue share a serial number and count as
// one printer, reached by USB; the two without a serial number count separately by address; the
// Bluetooth one is counted but its restart fails.
TEST_F(MainWindowTest, RestartAllReachesEachPrinterOnceAndByUSBWhereItCan) {
    addNetworkQueue("7731R00001E", "192.168.1.20");
    const InstalledPrinter usb = addUSBQueue("7731R00001E");
    // Two of these have no serial number. If empty serial numbers were taken as equal, they would
    // merge into one printer and the second would never restart.
    const QList<InstalledPrinter> nameless{
        {.displayName = "First", .connectionType = "Ethernet", .ipAddress = "192.168.1.31"},
        {.displayName = "Second", .connectionType = "Ethernet", .ipAddress = "192.168.1.32"},
        {.displayName = "Radio", .connectionType = "Bluetooth", .serialNumber = "7731M00001P"}};
    installer.state.editInstalledPrinters([&](QList<InstalledPrinter>& printers) { printers += nameless; });
    const ScriptedPrinter& byNetwork = links.network.addPrinter("192.168.1.20");
    const ScriptedPrinter* reached[] = {&links.bus.plug("7731R00001E"), &links.network.addPrinter("192.168.1.31"),
                                        &links.network.addPrinter("192.168.1.32")};

    await(clock, restartAllPrinters(services));
    for (const ScriptedPrinter* printer : reached)
        EXPECT_EQ(printer->received().toHex(), "1b21657869740d0a1b21524000");
    // The printer at this address is the one already restarted by USB, so not even a connection
    // may be opened to it.
    EXPECT_THAT(byNetwork.sessions(), IsEmpty());
    EXPECT_THAT(installerLog(), AllOf(HasText("to 4 printer(s)"), HasText("✓ Restart → " + usb.displayName + " [USB]"),
                                      HasText("⚠️ Restart → Radio [IP ]")));
}

TEST_F(MainWindowTest, DeletingAllQueuesTakesAConfirmation) {
    addNetworkQueue("7731R00001E", "192.168.1.20");
    openScanned();
    click(window, "Delete all drivers & Re-install");
    click(window, "Cancel");
    settle();
    // Cancelling must leave CUPS itself untouched, so the fake's queues are counted and not the
    // rows on screen.
    EXPECT_THAT(cups.names(), SizeIs(1));

    click(window, "Delete all drivers & Re-install");
    click(window, "Delete All");
    // Removal goes on after the click, so the test waits for the progress text to go before it
    // counts the queues.
    ASSERT_TRUE(eventually(clock, [&] { return !shown().contains("Removing All Velmora Printers..."); }));
    EXPECT_THAT(cups.names(), IsEmpty());
}

TEST_F(MainWindowTest, ASettingsPanelOutlastsARebuildAndFollowsSupport) {
    const InstalledPrinter first = addUSBQueue("7731R00001E");
    const InstalledPrinter second = addNetworkQueue("7731W00002W", "192.168.1.21", "WiFi");
    openScanned();
    click(window, "Settings: " + first.displayName);
    settle();
    // A QPointer, so that a panel deleted and made anew cannot pass for the old one in the
    // comparison below.
    const QPointer<QWidget> panel = settingsPanel();
    ASSERT_TRUE(panel);

    // A rebuilt list gives the same printer a new id. Clicking its button again must still find
    // the open panel, so the panel cannot depend on that id.
    installer.state.editInstalledPrinters([](auto& printers) { printers[0].id = QUuid::createUuid(); });
    clock.advance(600ms);
    click(window, "Settings: " + first.displayName);
    settle();
    EXPECT_EQ(settingsPanel(), panel);

    click(window, "Support");
    // A queue name that is given decides alone: no queue has this one, so the request is logged
    // and dropped although the serial number would match. With an empty name, as in the next
    // request, the serial number is used.
    emit services.remoteBus.openSettings("no-such-queue", second.serialNumber);
    EXPECT_THAT(log.text(), HasText("no matching printer for queueName='no-such-queue'"));
    emit services.remoteBus.openSettings({}, second.serialNumber);
    settle();
    clock.advance(600ms);
    // The request arrived while the Support page was showing, so the window must also go back to
    // the printers.
    EXPECT_TRUE(findButton(window, "Printers")->isChecked());
    EXPECT_EQ(settingsPanel()->windowTitle(), "Settings: " + second.displayName);
    // What is mirrored here is the queue's name, not its serial number.
    EXPECT_EQ(services.mirrors.openSettingsSerial.value(), second.name);
    EXPECT_THAT(log.text(), HasText("T2 spinner cleared"));

    emit services.remoteBus.closeSettings();
    EXPECT_EQ(settingsPanel(), nullptr);
    EXPECT_EQ(services.mirrors.openSettingsSerial.value(), std::nullopt);
}

TEST_F(MainWindowTest, TheToolPageIsMadeAnewEachTimeItsValueIsSelected) {
    // The page reads its values from this printer, so the version in the reply is what it must
    // show under Firmware.
    links.bus.plug("7731W00002W").on("ALLCONFIG", "Version: 1.4\r\n");
    openScanned();
    ContentModel& content = window.findChild<ContentView*>()->model();
    EXPECT_EQ(window.findChild<PrinterToolView*>(), nullptr);

    content.selectTab(ContentModel::Tab::printerTool);
    settle();
    const QPointer<PrinterToolView> page = window.findChild<PrinterToolView*>();
    ASSERT_TRUE(page && page->isVisible());
    EXPECT_THAT(shown(), AllOf(HasText("USB Printer:"), HasText("Firmware\n1.4")));
    EXPECT_FALSE(findButton(window, "Printers")->isChecked()) << "no tab button stands for it";
    EXPECT_FALSE(findButton(window, "Support")->isChecked());
    screenshot(window, "main-tool-page");
    page->model().selectSubTab(PrinterToolModel::SubTab::command);
    page->model().setCommandInput("BEEP");

    click(window, "Support");
    // The second click is deliberate: a checkable button would switch itself off on it, but the
    // button of the current tab must stay checked.
    click(window, "Support");
    settle();
    EXPECT_TRUE(findButton(window, "Support")->isChecked()) << "a second click leaves it checked";
    EXPECT_FALSE(page) << "it goes when another page is shown";
    content.selectTab(ContentModel::Tab::printerTool);
    settle();
    auto* again = window.findChild<PrinterToolView*>();
    ASSERT_TRUE(again && again->isVisible());
    // The first page was left on the command tab with text typed in. The new one starts on the
    // settings tab with an empty field, so nothing is carried over.
    EXPECT_EQ(again->model().selectedSubTab(), PrinterToolModel::SubTab::settings);
    EXPECT_EQ(again->model().commandInput(), "");
}

TEST_F(MainWindowTest, ASettingsWindowBroughtForwardShowsThePrinterAsTheListNowHasItAndKeepsItsEdits) {
    const QString serial = "7731R00003E";
    const InstalledPrinter printer = addNetworkQueue(serial, "192.168.1.21");
    openScanned();
    click(window, "Settings: " + printer.displayName);
    settle();
    auto* sheet = dynamic_cast<MoreSettingsSheet*>(settingsPanel());
    ASSERT_TRUE(sheet);
    sheet->model().selectTab(MoreSettingsModel::Tab::settings);
    // This edit is staged but not saved. It must survive each time the window is brought forward
    // below, and is sent to the printer only by save().
    sheet->model().edits->stage(EditFieldKind::speed, "4");
    EXPECT_TRUE(findButton(*sheet, "Refresh")->isEnabled());

    struct Change {
        PrinterConnectionStatus status;
        const char* address;
        bool canRefresh;
    };
    // A status pass rebuilds the list when the queues do not agree with it.
    const auto moveQueue = [&](const QString& deviceURI) {
        cups.remove(printer.name);
        cups.add(
            {.name = printer.name, .uri = deviceURI, .description = printer.displayName, .ppd = FakeCups::vendorPPD()});
        installer.state.editInstalledPrinters(
            [&](QList<InstalledPrinter>& printers) { printers[0].deviceURI = deviceURI; });
    };
    QString formerAddress = printer.ipAddress;
    // The offline pass must show the new address and disable Refresh; the online pass moves the
    // printer again and enables it. formerAddress moves along, so each pass also checks that the
    // address before it is gone.
    for (const Change& change : {Change{PrinterConnectionStatus::offline, "192.168.1.35", false},
                                 Change{PrinterConnectionStatus::online, "192.168.1.36", true}}) {
        SCOPED_TRACE(change.address);
        installer.state.editInstalledPrinters([&](QList<InstalledPrinter>& printers) {
            printers[0].status = change.status;
            printers[0].ipAddress = change.address;
        });
        moveQueue(socketURI(change.address).value());
        clock.advance(600ms); // The gear's spinner has gone.
        click(window, "Settings: " + printer.displayName);
        settle();

        EXPECT_EQ(settingsPanel(), sheet);
        EXPECT_THAT(visibleText(*sheet),
                    AllOf(HasText(toString(change.status)), HasText(change.address), Not(HasText(formerAddress))));
        EXPECT_EQ(findButton(*sheet, "Refresh")->isEnabled(), change.canRefresh);
        EXPECT_EQ(sheet->model().edits->staged(EditFieldKind::speed), "4");
        screenshot(*sheet, "settings-brought-forward-" + toString(change.status).toLower());
        formerAddress = change.address;
    }

    // What is read, and saved, goes to where the printer is now.
    ScriptedPrinter& moved = links.network.addPrinter("192.168.1.36", serial);
    moved.on("ALLCONFIG", "Version: 1.0\r\nSpeed: 2\r\n");
    click(*sheet, "Refresh");
    EXPECT_TRUE(eventually(clock, [&] { return moved.received().contains("ALLCONFIG"); }));
    clock.advance(11s); // The printer's rest between two settings replies.
    // SPEED 4 must arrive: reading 2 from the printer has not replaced the staged edit.
    await(clock, sheet->model().edits->save(InfoSectionID::printSettings));
    EXPECT_THAT(moved.received(), HasText("SPEED 4"));
    click(*sheet, "OK");

    sheet->model().uploadFirmware();
    settle();
    const auto* upload = dynamic_cast<FirmwareUploadSheet*>(window.panels().panel(FirmwareUploadSheet::panelID));
    ASSERT_TRUE(upload);
    // The upload sheet gets its printer from the settings window, so it too must have the new
    // address and not the one the window was opened with.
    EXPECT_EQ(upload->model().printer().ipAddress, "192.168.1.36");
    window.panels().close(FirmwareUploadSheet::panelID);

    // The queue set up again for the engine keeps its name; its language is then the engine's to choose.
    sheet->model().selectTab(MoreSettingsModel::Tab::settings);
    EXPECT_THAT(visibleText(*sheet), HasText("Not used — this queue prints through the older PPD driver"));
    sheet->model().selectTab(MoreSettingsModel::Tab::printShare);
    EXPECT_THAT(visibleText(*sheet), HasText("This driver instance uses the older PPD driver."));
    sheet->model().selectTab(MoreSettingsModel::Tab::settings);
    // Only the device URI changes from a socket to the engine's; the name stays. The open window
    // must therefore drop its notes about the older driver and offer the language button without
    // being made anew.
    moveQueue(engineURI(serial, "lan").value());
    clock.advance(600ms);
    click(window, "Settings: " + printer.displayName);
    settle();
    EXPECT_EQ(settingsPanel(), sheet);
    EXPECT_THAT(visibleText(*sheet), Not(HasText("Not used")));
    EXPECT_TRUE(findButton(*sheet, "Save Printer Language"));
    // Scrolls the language row into view for the picture only; the checks do not depend on it.
    for (QLabel* label : sheet->findChildren<QLabel*>()) {
        if (label->text() == "Printer Language:")
            sheet->findChildren<QScrollArea*>().constLast()->ensureWidgetVisible(label, 0, 200);
    }
    screenshot(*sheet, "settings-brought-forward-engine-queue");
    sheet->model().selectTab(MoreSettingsModel::Tab::printShare);
    EXPECT_THAT(visibleText(*sheet), Not(HasText("uses the older PPD driver")));
    screenshot(*sheet, "settings-brought-forward-engine-share");
}

TEST_F(MainWindowTest, SupportIsToldOfTheSetupSheetThatIsOnScreen) {
    installer.state.setUnsetPrinters({{.model = "7731W", .connectionType = "WiFi", .serialNumber = "7731W00004W"}});
    openScanned();
    // A reference, so that the later checks see the mirrored value change: it is filled while a
    // setup sheet is open and empty once the sheet has closed.
    const auto& told = services.mirrors.openReconnectInfo.value();
    click(window, "Setup");
    ASSERT_TRUE(dynamic_cast<ReconnectSheet*>(openDialog(window)));
    EXPECT_EQ(told.value().serial, "7731W00004W");
    emit services.remoteBus.closeReconnect();
    EXPECT_EQ(openDialog(window), nullptr);
    EXPECT_FALSE(told);

    click(window, "Setup");
    // This comes while the Wi-Fi sheet is still open. The Bluetooth sheet must take its place, and
    // the mirrored serial number must change with it.
    emit services.remoteBus.openSetup({.serial = "7731M00001P", .connection = "bt"});
    emit services.remoteBus.closeReconnect(); // Not meant for the Bluetooth sheet.
    settle();
    ASSERT_TRUE(openDialog(window) && !dynamic_cast<ReconnectSheet*>(openDialog(window)));
    EXPECT_EQ(told.value().serial, "7731M00001P");
    // Closing the sheet on the computer must clear the mirrored value just as closing it over the
    // bus did.
    openDialog(window)->reject();
    EXPECT_FALSE(told);
}

TEST_F(MainWindowTest, TheBannerLeadsToTheFixGuideAndTheToolsTabToTheFirmwareUpload) {
    // The printer is plugged in as well as listed as a queue, so the upload at the end of the test
    // has a USB connection to choose.
    links.bus.plug("7731R00001E");
    const InstalledPrinter printer = addUSBQueue("7731R00001E");
    openScanned();
    installer.state.setBluetoothPrintFailure(
        BluetoothPrintFailure{.mac = "0077310B0001", .model = "7731M", .at = clock.now()});
    settle();
    click(window, "Fix Bluetooth printing");
    ASSERT_TRUE(dynamic_cast<BluetoothFixGuideSheet*>(openDialog(window)));
    EXPECT_THAT(shown(), HasText("find VELMORA-7731M"));
    click(window, "Close");

    click(window, "Settings: " + printer.displayName);
    clock.advance(60s);
    ASSERT_TRUE(settingsPanel());
    click(*settingsPanel(), "Firmware\nUpload");
    settle();
    const QWidget* upload = window.panels().panel(FirmwareUploadSheet::panelID);
    ASSERT_TRUE(upload);
    clock.advance(60s);
    EXPECT_THAT(visibleText(*upload), AllOf(HasText("7731R00001E"), HasText("Uploading via USB")));
}

TEST_F(MainWindowTest, ItStaysOpenWhileAPanelIsBusy) {
    openScanned();
    bool isBusy = true;
    // The second function is how a panel says whether it is busy. It reads the local flag by
    // reference, so the test can change the answer while the panel stays open.
    window.panels().show({.id = "upload"}, [&] { return PanelContent{new QWidget, [&] { return isBusy; }}; });
    // QWidget::close() returns false when the window refuses the close event, so the return value
    // alone shows whether the window stayed open.
    EXPECT_FALSE(window.close());
    isBusy = false;
    EXPECT_TRUE(window.close());
}

TEST_F(MainWindowTest, TheSupportPageLeadsToTheConfiguredContacts) {
    OpenedLinks opened;
    configuration.supportPhone = "+44 20 7946-0000";
    configuration.shopURL = "https://shop.example.com/labels";
    openScanned();
    click(window, "Support");
    photograph("support");

    // The number is shown as configured, but the link keeps only the plus sign and the digits.
    click(window, "+44 20 7946-0000");
    // Clicks near the corner of the widget around the button, since the whole card must open the
    // chat and not just the button.
    QTest::mouseClick(findButton(window, "www.example.com/chat")->parentWidget(), Qt::LeftButton, {}, {10, 10});
    click(window, "Shop Printers & Labels");
    // This one only brings up an alert, closed by OK. The exact list below shows that it opened no
    // link.
    click(window, "Coming Soon");
    click(window, "OK");
    EXPECT_THAT(opened.links,
                ElementsAre("tel:+442079460000", "https://www.example.com/chat", "https://shop.example.com/labels"));

    click(window, "Quick Setup Guide");
    click(window, "Self Troubleshooting");
    EXPECT_THAT(shown(), AllOf(HasText("USB Connection"), HasText("• Printer not detected")));
    // The support page, its guides and the status bar speak of this computer and what a Debian user can do.
    EXPECT_THAT(shown(), AllOf(NamesNoMac(), HasText("the printer and computer are on the same network"),
                               HasText("sudo apt install --reinstall"), HasText("share your computer's screen"),
                               HasText("Computer IP: ")));
    window.resize(1080, 1350);
    photograph("support-guides");
    // Guides opened on the support page must be folded away again after a visit to another page.
    click(window, "Printers");
    click(window, "Support");
    EXPECT_THAT(shown(), Not(HasText("USB Connection")));
}

}
