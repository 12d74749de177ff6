/*
 * Tests the settings window from an edit to the printer and back, over USB, the network and
 * Bluetooth. Edits are staged in the window's model, a save sends a section's edits together, and
 * the values shown afterwards come from a new read of the printer. The failing cases check that
 * staged edits outlive a lost connection, and one test closes the window while work is under way.
 * The last two tests start the print engine and check its effect from outside, by a job from a
 * second host and by the page sizes that CUPS lists.
 */
#include "core/Compose.h"
#include "label/LabelSizeStore.h"
#include "link/EngineStatusFiles.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "sample-label/SampleLabel.h"
#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QRegularExpression>
#include <QScrollArea>

namespace corvane::test {

namespace {

using testing::AllOf;
using testing::IsSupersetOf;
using enum EditFieldKind;

constexpr char address[] = "10.77.0.2";

InstalledPrinter queueOf(const sim::SimulatedPrinter& printer, const QString& connectionType, const QString& ip = {}) {
    return {.name = "Labels",
            .displayName = "Velmora " + printer.identity().model,
            .connectionType = connectionType,
            .ipAddress = ip,
            .model = printer.identity().model,
            .status = PrinterConnectionStatus::online,
            .serialNumber = printer.serial(),
            .deviceURI =
                compose("ipp://localhost:6311/ipp/print/{}/{}", printer.serial(), ip.isEmpty() ? "usb" : "lan")};
}

class ConfigurationTest : public SystemAppTest {
protected:
    // The window works on the services, so it is destroyed while they are still in place.
    void TearDown() override {
        window.reset();
        SystemAppTest::TearDown();
    }

    // Waits for the first read to end, so that tests start from the printer's own values. A test
    // that wants the read still running has to call `openSettings` itself.
    void open(const InstalledPrinter& queue) {
        window = openSettings(services(), queue);
        ASSERT_TRUE(eventually([&] { return !window->model().configuration->refreshStatus().isRefreshing; }));
    }

    /// Gives the alert's message, and closes it.
    QString save(const QString& section) {
        // The section completes the button's name, as in "Save Print Settings". The message is
        // taken from the model, which still has it after the dialog has closed.
        click(*window, "Save " + section);
        EXPECT_TRUE(eventually([&] { return openDialog(*window) != nullptr; }));
        click(*window, "OK");
        return window->model().edits->saveAlert.alert().message;
    }

    // Needs a section with no staged edits other than these three, or the count in the alert is
    // off. A speed that was staged earlier is replaced and not counted twice, which the network
    // test relies on.
    void stageAndSaveThreeChanges(sim::SimulatedPrinter& printer) {
        printer.forget();
        edit(*window, postPrintAction, {"Peel"});
        edit(*window, darkness, {{}, {"8"}});
        edit(*window, speed, {{}, {"4"}});
        // Staging alone sends nothing; the printer hears of the edits at the save.
        EXPECT_EQ(printer.received(), "");

        EXPECT_EQ(save("Print Settings"), "Saved 3 change(s) to the printer.");
        // The commands go out in one unbroken run, in an order that isn't that of the edits, and
        // exactly once. The density is set between lifting its limit and restoring it.
        EXPECT_EQ(printer.received().count("SPEED 4\r\nLIMIT DENSITY 0\r\nDENSITY 8\r\nLIMIT DENSITY 1\r\n"
                                           "SET PEEL ON\r\nSET TEAR OFF\r\nSET CUTTER OFF\r\n"),
                  1);
        // Without the output queries and the exit sequence, eight commands remain: the seven of
        // the block above and the `ALLCONFIG` that reads the printer again.
        QByteArrayList commands = printer.commands();
        commands.removeIf(
            [](const QByteArray& line) { return line.startsWith("OUT") || line.startsWith("\x1b!exit"); });
        EXPECT_THAT(commands, AllOf(testing::SizeIs(8), Contains("ALLCONFIG")));
        EXPECT_THAT(printer.errors(), IsEmpty());
        EXPECT_THAT(window->model().edits->pendingEdits(), IsEmpty());
        EXPECT_THAT(visibleText(*window), AllOf(HasText("4 Inch / second"), HasText("8 / 15"), HasText("PEEL")));
    }

    // Expects that the caller has staged a speed of 2 and cut the connection. The edit has to stay
    // staged, because the alert tells the user to try the save again.
    void expectFailedSave() {
        EXPECT_THAT(save("Print Settings"), AllOf(HasText("Save failed: "), HasText("try Save again or Discard.")));
        EXPECT_EQ(window->model().edits->staged(speed), "2");
    }

    // Takes the scroll area's content and not its viewport, so that the picture includes what is
    // scrolled out of sight. Areas on hidden tabs are passed over.
    void screenshotWholeTab(const QString& name) {
        for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
            if (area->isVisible())
                screenshot(*area->widget(), name);
        }
    }

    /// Registers the printer, and waits until the engine serves it.
    [[nodiscard]] auto startEngineFor(const InstalledPrinter& queue) {
        // Comes before the engine starts, so that it finds the printer in the table.
        services().lookupTable.upsert(
            PrinterLookupEntry::fromInstalledPrinter(queue, configuration.devices, clock.now()));
        auto engine = host.start({"corvane", "--print-engine"});
        // Being started isn't enough, as the engine lists a printer in this file once it serves
        // it. The key ends in "/lan", so this helper suits network queues only.
        EXPECT_TRUE(eventually([&] {
            return EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(paths)))
                .contains(queue.serialNumber + "/lan");
        }));
        return engine;
    }

    /// As `lpoptions` names them, with a star before the default.
    QStringList pageSizesOf(const InstalledPrinter& queue) {
        // From "PageSize/Media Size: *3x4.Borderless 2.25x1.25.Borderless" it gives the two names
        // after the colon. If CUPS has no such line, the list is empty, and callers that poll
        // simply try again.
        const QString options = host.run({"lpoptions", "-p", queue.name, "-l"}).text();
        return QRegularExpression("PageSize/.*: (.*)").match(options).captured(1).split(u' ', Qt::SkipEmptyParts);
    }

    std::unique_ptr<MoreSettingsSheet> window;
};

TEST_F(ConfigurationTest, SavesOverUSBAndKeepsTheEditsWhenTheCableIsPulled) {
    sim::UsbPrinter printer;
    open(queueOf(printer, "USB"));
    EXPECT_THAT(visibleText(*window), AllOf(HasText("5 Inch / second"), HasText("Updated")));
    stageAndSaveThreeChanges(printer);

    edit(*window, speed, {{}, {"2"}});
    printer.usb.unplug();
    expectFailedSave();
    printer.usb.plugIn();
    // One change, so the edit that survived the pulled cable is sent, and nothing from the earlier
    // save goes out again.
    EXPECT_EQ(save("Print Settings"), "Saved 1 change(s) to the printer.");
}

TEST_F(ConfigurationTest, SavesOverTheNetworkAndKeepsTheEditsWhenThePortIsClosed) {
    sim::NetworkPrinter printer(address);
    open(queueOf(printer, "Ethernet", address));
    edit(*window, speed, {{}, {"2"}});
    // The window has already read the printer, so it is the save that meets the closed port.
    printer.lan.refuseConnections();
    expectFailedSave();

    printer.lan.refuseConnections(false);
    stageAndSaveThreeChanges(printer);
}

TEST_F(ConfigurationTest, SavesOverBluetooth) {
    sim::SimulatedPrinter printer(sim::Identity::bluetoothLE());
    sim::SimulatedBlueZ bluez;
    bluez.add(printer);
    InstalledPrinter queue = queueOf(printer, "Bluetooth");
    // Without a name there is no CUPS queue, and the printer is reached by its Bluetooth address,
    // set on the next line.
    queue.name.clear();
    queue.macAddress = printer.identity().bluetoothMac;
    open(queue);
    EXPECT_THAT(visibleText(*window), AllOf(HasText("5 Inch / second"), HasText("Direct Bluetooth (no queue)")));
    stageAndSaveThreeChanges(printer);
}

TEST_F(ConfigurationTest, EverySettingMakesTheRoundTripInAGermanLocale) {
    // German writes a decimal comma. Set before the window exists, it would bring out a number
    // formatted by locale, such as "57,15" in a command where the printer needs "57.15".
    QLocale::setDefault(QLocale::German);
    struct Change {
        EditFieldKind kind;
        Entry entry;
        const char* shown; // After the printer was read again.
    };
    // Settings that act on each other are saved apart.
    const std::pair<const char*, QList<Change>> rounds[] = {
        {"Print Settings",
         {{speed, {{}, {"3"}}, "3 Inch / second"},
          {darkness, {{}, {"12"}}, "12 / 15"},
          {postPrintAction, {"Cut"}, "CUT"},
          {direction, {"Up (1) — feeds out top first"}, "Up (1)"},
          {mirror, {"On"}, "On"},
          {codePage, {{}, {"437"}}, "437"},
          {countryCode, {{}, {"049"}}, "049"}}},
        {"Label & Media",
         {{paperSize, {"mm", {"57.15", "31.75"}}, "2.25 × 1.25 in"},
          {maximumLength, {"inch", {"8.25"}}, "8.24 in (1675 dots)"},
          {reference, {{}, {"10", "20"}}, "10, 20"},
          {shift, {{}, {"-4", "2"}}, "-4, 2"},
          {offset, {{}, {"-3"}}, "-3"},
          {ribbon, {"On"}, "On"},
          {gapSizeOffset, {{}, {"0.625", "0.05"}}, "Size 0.625 / Offset 0.05"},
          {blineSizeOffset, {{}, {"0.25", "0.1"}}, "Size 0.25 / Offset 0.10"}}},
        {"Label & Media", {{sensorModeWithValues, {"Continuous (no sensor)"}, "CONTINUOUS"}}},
        {"Sensors & Diagnostics",
         {{headUpSensor, {"Off"}, "Off"},
          {reprintAfterError, {"Off"}, "Off"},
          {gapIntensity, {{}, {"11"}}, "11"},
          {blineIntensity, {{}, {"3"}}, "3"},
          {continuousIntensity, {{}, {"6"}}, "6"}}},
    };

    sim::UsbPrinter printer(sim::Identity::wifi());
    open(queueOf(printer, "USB"));
    screenshot(*window, "settings-window");
    // Each round stages all its changes, saves them once and only then compares, so a setting that
    // upsets another in the same round shows up.
    for (const auto& [section, changes] : rounds) {
        for (const Change& change : changes) {
            click(*window, "Edit " + QString(editField(change.kind).label));
            screenshot(*openDialog(*window), "settings-editor-" + QString(editField(change.kind).name));
            enter(*window, change.entry);
            click(*window, "OK");
        }
        // Named after the round's first setting and not its section, because "Label & Media" comes
        // twice and the second picture would replace the first.
        screenshotWholeTab("settings-staged-" + QString(editField(changes.first().kind).name));
        // The number has to match the round: 7, 8, 1 and 5 changes.
        EXPECT_EQ(save(section), compose("Saved {} change(s) to the printer.", changes.size()));
        for (const Change& change : changes)
            EXPECT_EQ(window->model().edits->currentDisplayValue(change.kind), change.shown);
    }
    // The size goes out in the unit it was typed in, though it is shown in inches: 57.15 / 25.4 is
    // 2.25. The length is converted to dots, 8.25 × 203 = 1674.75, and keeps its fraction.
    EXPECT_THAT(printer.commands(), IsSupersetOf({"SIZE 57.15 mm,31.75 mm", "LIMITFEED 1674.75 dot"}));
    EXPECT_THAT(printer.errors(), IsEmpty());

    VelmoraTheme::install(VelmoraTheme::Scheme::dark);
    edit(*window, speed, {{}, {"2"}});
    screenshotWholeTab("settings-dark");
}

TEST_F(ConfigurationTest, ClosingInTheMiddleOfAReadOrASaveLetsItFinish) {
    sim::UsbPrinter printer;
    // Slow replies keep the first read going while the edit, the save and the closing follow.
    printer.setFaults({.replyDelay = 300ms});
    window = openSettings(services(), queueOf(printer, "USB"));
    edit(*window, speed, {{}, {"4"}});
    click(*window, "Save Print Settings");
    // Leaves an editor open as well, so that the window closes with a dialog on top of it.
    click(*window, "Edit Offset");
    // Weak pointers keep nothing alive, so their expiry shows that the unfinished work held the
    // objects and let go of them at its end.
    const std::weak_ptr<StagedEdits> edits = window->model().edits;
    const std::weak_ptr<LiveConfiguration> configuration = window->model().configuration;
    window->close();
    window.reset();

    EXPECT_TRUE(eventually([&] { return edits.expired() && configuration.expired(); }));
    // The save reached the printer although its window was gone.
    EXPECT_EQ(printer.state().settings.speed, 4);
    EXPECT_EQ(services().mirrors.openSettingsAllConfig.value(), std::nullopt);
}

TEST_F(ConfigurationTest, TheEngineFollowsTheLanguageAndTheShareSwitch) {
    sim::NetworkPrinter printer(address);
    const InstalledPrinter queue = queueOf(printer, "Ethernet", address);
    const auto engine = startEngineFor(queue);

    const sample::ShippingLabel label;
    // A host with its own address, so that the job arrives over the network as another computer's
    // would.
    const Host other("host-b", "10.77.0.101");
    const QString pdf = other.home() + "/label.pdf";
    writeFile(pdf, label.as(sample::Format::pdf));
    // Both jobs are the same down to the URI, so only the share switch can explain the different
    // answers.
    const auto printFromOther = [&] {
        const QString uri = "ipp://10.77.0.100:6311/ipp/print/7731R00001E/lan";
        return other.run({"ipptool", "-tv", "-f", pdf, uri, "print-job.test"}).text();
    };

    open(queue);
    chooseSegment(*window, "TSPL");
    click(*window, "Save Printer Language");
    screenshotWholeTab("settings-network");
    EXPECT_THAT(printFromOther(), HasText("status-code = successful-ok"));
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    // Shows that the engine took up the language saved in the window while it was running.
    EXPECT_EQ(printer.labels().first().language, sim::Language::tspl);
    EXPECT_THAT(printer.labels().first().barcodeTexts(), Contains(label.barcode));

    chooseSegment(*window, "Print Share");
    click(*window, "Identify Printer");
    screenshot(*window, "print-share");
    // The printer was shared until now, as the first job proved, so this click turns sharing off.
    // The engine then answers as if the printer didn't exist.
    click(*window, "Share this printer for printing");
    EXPECT_THAT(printFromOther(), HasText("status-code = client-error-not-found"));
    // The refused job must not have printed either.
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(ConfigurationTest, TheQueueOffersExactlyTheLabelSizesThatStayTicked) {
    sim::NetworkPrinter printer(address);
    const InstalledPrinter queue = queueOf(printer, "Ethernet", address);
    const auto engine = startEngineFor(queue);
    // With "everywhere" CUPS asks the printer itself what it can do, so the engine has to be
    // serving it by now.
    ASSERT_THAT(host.run({"lpadmin", "-p", queue.name, "-E", "-v", queue.deviceURI, "-m", "everywhere"}), Succeeded());
    // The queue has to offer the full set first; otherwise a short list at the end could be one
    // that was never filled.
    ASSERT_TRUE(eventually([&] { return pageSizesOf(queue).size() >= LabelSizeStore::predefined().size(); }));

    window = openSettings(services(), queue, "Tools");
    click(*window, "Label\nSize");
    const QStringList kept = {"3x4", "2.25x1.25"};
    // The sizes start ticked, so a click on each of the others takes it away and leaves the two in
    // `kept`.
    for (const LabelSize& size : LabelSizeStore::predefined()) {
        if (!kept.contains(size.id)) // The queue's default goes too.
            findButton(*window, size.displayName())->click();
    }
    click(*openDialog(*window), "Close");

    // The star has to move to a size that is left, since the former default was unticked. The
    // order of the names doesn't matter.
    const auto theRest = testing::UnorderedElementsAre("*3x4.Borderless", "2.25x1.25.Borderless");
    // CUPS learns of the change some time after the clicks, so its list is asked for until it
    // fits.
    EXPECT_TRUE(eventually([&] { return testing::Value(pageSizesOf(queue), theRest); }))
        << pageSizesOf(queue).join(u' ');
    EXPECT_THAT(engine->stop(), Succeeded());
}

}

}
