/*
 * Drives the tiles of the settings window's tools and compares what the simulated printer
 * received, byte for byte, with what each road should carry: USB, network, Bluetooth, and a print
 * engine on a second host. A test makes a printer, opens the window on a queue that describes it,
 * and passes a Framing that turns a tool's plain lines into the expected bytes. Raw data skips the
 * Framing and gets only `dataPrefix`. Each check ends by clearing the printer's record, so the
 * helpers can run one after another, but none may leave unread bytes behind for the next.
 */
#include "core/Compose.h"
#include "link/EngineStatusFiles.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "printer/ReportReader.h"
#include "share/PowerTestLabel.h"
#include "share/RelayAction.h"
#include "share/ShareSeenStore.h"
#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace corvane::test {

namespace {

/// What a road puts round a tool's text commands.
using Framing = std::function<QByteArray(const QByteArray& lines)>;

QByteArray afterExitPrefix(const QByteArray& lines) {
    return "\x1B!exit\r\n" + lines;
}

class ToolsTest : public SystemAppTest {
protected:
    // The window was opened on services(), so it goes before the base class takes those down. The
    // printer is a local of the test body and is already gone by now.
    void TearDown() override {
        window.reset();
        SystemAppTest::TearDown();
    }

    // Overwrites name, model, status and serial number from the simulated printer, so a test
    // passes only what decides the road: connection type and address. `printer` is borrowed, so
    // expectSent() works only while the test's local lives.
    void open(sim::SimulatedPrinter& simulated, InstalledPrinter queue) {
        printer = &simulated;
        queue.name = "Labels";
        queue.model = simulated.identity().model;
        queue.status = PrinterConnectionStatus::online;
        queue.serialNumber = simulated.serial();
        window = openSettings(services(), queue, "Tools");
    }

    // The alert can open before the bytes arrive, hence the second wait. It stops at the expected
    // size, and the comparison then catches wrong or surplus bytes received by that time. With
    // empty `bytes` that wait ends at once, and the check is that nothing was sent.
    void expectSent(const QString& message, const QByteArray& bytes) {
        const AlertModel& alert = window->model().resultAlert;
        ASSERT_TRUE(eventually([&] { return alert.isOpen(); }));
        ASSERT_THAT(alert.alert().message, HasText(message));
        click(*window, "OK");
        EXPECT_TRUE(eventually([&] { return printer->received().size() >= bytes.size(); }, 10s));
        EXPECT_EQ(printer->received(), bytes);
        printer->forget();
    }

    void useRelayableTools(const Framing& framed) {
        click(*window, "Calibrate\nLabel");
        expectSent("Auto-calibration command sent.", framed("AUTODETECT\r\n"));
        chooseFromMenu(*window, "Calibrate Gap Label");
        expectSent("Gap calibration command sent.", framed("GAPDETECT\r\n"));
        chooseFromMenu(*window, "Calibrate Black Mark Label");
        expectSent("Black-mark calibration command sent.", framed("BLINEDETECT\r\n"));
        chooseFromMenu(*window, "Calibrate 6\" Gap Label");
        expectSent("6\" gap calibration command sent.", framed("GAPDETECT 1200, 28\r\n"));
        click(*window, "Print\nConfiguration");
        expectSent("Configuration page sent to printer.", framed("SELFTEST\r\n"));
        click(*window, "Identify\nPrinter");
        expectSent("Identify sequence sent", framed(identifyPrinterSequence().toUtf8()));
        click(*window, "Power Supply\nTest");
        click(*window, "Print");
        // The label is loaded for the printer's own resolution and goes as raw data, so it is
        // expected after `dataPrefix` and not inside the Framing.
        expectSent("Power supply test sent to printer.", dataPrefix + *PowerTestLabel::load(printer->identity().dpi));
    }

    void restart() {
        click(*window, "Restart\nPrinter");
        // The length is given because the command ends in a NUL, which a plain C string would
        // drop: 8 bytes up to the line break, then ESC, !, R, @ and NUL, 13 in all.
        expectSent("Restart command sent.", dataPrefix + QByteArray("\x1B!exit\r\n\x1B!R@\0", 13));
    }

    // Cancels once before going through with it, to show that the question alone sends nothing.
    void factoryReset(const Framing& framed) {
        click(*window, "Factory\nReset");
        click(*window, "Cancel");
        ASSERT_TRUE(eventually([&] { // The tile ignores clicks for a moment.
            click(*window, "Factory\nReset");
            return openDialog(*window) != nullptr;
        }));
        // Read while the second question is open, so it covers both the canceled round and the
        // clicks that reopened it.
        EXPECT_EQ(printer->received(), "");
        click(*window, "Proceed");
        expectSent("Factory reset command sent.", framed("INITIALPRINTER\r\n"));
    }

    /// `setUpPutBack`: what the engine's relay reads and sends to put back the label's own set-up (its SIZE).
    void printThreeFiles(const QString& status, const std::pair<QByteArray, QByteArray>& setUpPutBack = {}) {
        const QByteArray zpl = "^XA^FO20,20^FDfirst^FS^XZ";
        // Holds what a text conversion would spoil: a lone line feed after SIZE, a NUL, and bitmap
        // data of 2 bytes by 2 rows, 00 FF 0D 0A, whose last two bytes look like a line break. The
        // NUL is why the length, 46, is spelled out.
        const QByteArray tspl("SIZE 4,6\nCLS\r\nBITMAP 0,0,2,2,0,\0\xFF\r\n\r\nPRINT 1\r\n", 46);
        writeFile(host.home() + "/a.zpl", zpl);
        writeFile(host.home() + "/empty.prn", {});
        writeFile(host.home() + "/z.prn", tspl);

        click(*window, "Raw Print\nZPL/TSPL");
        click(*window, "Upload File(s) to Print");
        auto* picker = window->findChild<QFileDialog*>();
        ASSERT_EQ(picker->directory(), QDir(host.home())) << "the chooser opens away from the user's files";
        // Quoted names are how Qt's file dialog takes several files in one line. The empty file
        // sits in the middle to show that its failure does not keep z.prn from being sent.
        picker->findChild<QLineEdit*>()->setText(R"("a.zpl" "empty.prn" "z.prn")");
        static_cast<QDialog*>(picker)->accept();
        ASSERT_TRUE(eventually([&] { return visibleText(*window).contains("Sent "); })) << visibleText(*window);
        EXPECT_THAT(visibleText(*window), HasText(status));
        EXPECT_TRUE(eventually([&] { return printer->labelCount() == 2; }, 10s));
        // Only the TSPL file is wrapped in the put-back, since it alone sets a SIZE; the ZPL file
        // gets just the prefix, and the empty one leaves no bytes at all.
        EXPECT_EQ(printer->received(), dataPrefix + zpl + setUpPutBack.first + dataPrefix + tspl + setUpPutBack.second);
        click(*window, "Close");
        printer->forget();
    }

    void useEveryTool(const Framing& framed) {
        useRelayableTools(framed);
        printThreeFiles("Sent 2 of 3. Failed: empty.prn — empty file");
        factoryReset(framed);
        restart();
    }

    // Stays empty on the direct roads; only the relay test sets it.
    QByteArray dataPrefix; // What comes before raw data.
    FastClock fastClock{3};
    sim::SimulatedPrinter* printer = nullptr;
    std::unique_ptr<MoreSettingsSheet> window;
};

// The queue names Bluetooth and a MAC address, but no BlueZ is simulated here: the printer is on
// USB, and the exit prefix before the commands shows that the cable was used.
TEST_F(ToolsTest, OverUSBEvenForABluetoothQueue) {
    sim::UsbPrinter simulated(sim::Identity::bluetoothLE());
    open(simulated, {.connectionType = "Bluetooth", .macAddress = simulated.identity().bluetoothMac});
    useEveryTool(afterExitPrefix);
}

// Text commands travel between two OUT lines, so SELFTEST arrives as the opening marker, SELFTEST,
// then the closing marker. Files, the power test and the restart are expected without them.
TEST_F(ToolsTest, OverTheNetwork) {
    sim::NetworkPrinter simulated("10.77.0.2", sim::Identity::highResolution());
    startServices(fastClock);
    open(simulated, {.connectionType = "Ethernet", .ipAddress = "10.77.0.2"});
    useEveryTool([](const QByteArray& lines) { return "OUT \"<CMD>\"\r\n" + lines + "OUT \"</CMD>\"\r\n"; });
}

// Nothing is put round the commands on this road: the printer gets exactly the tool's own lines.
TEST_F(ToolsTest, OverBluetooth) {
    sim::SimulatedPrinter simulated(sim::Identity::bluetoothLE());
    sim::SimulatedBlueZ bluez;
    bluez.add(simulated);
    open(simulated, {.connectionType = "Bluetooth", .macAddress = simulated.identity().bluetoothMac});
    useEveryTool([](const QByteArray& lines) { return lines; });
}

// A missing answer must not make the app send the text again, as that would print a second label.
// One label and one SELFTEST, the last line typed, show that the whole text went through once.
// This test fills in its queue itself and leaves `printer` null, so expectSent() cannot be used in
// it.
TEST_F(ToolsTest, ALabelProgramTypedForAClassicPrinterGoesOnceThoughNothingAnswers) {
    sim::SimulatedPrinter simulated(sim::Identity::bluetoothClassic());
    sim::SimulatedBlueZ bluez;
    bluez.add(simulated, {.isPaired = true});
    ASSERT_TRUE(await(services().bluetooth.permission.ensureAuthorized(patience)));
    InstalledPrinter queue{.connectionType = "Bluetooth", .macAddress = simulated.identity().bluetoothMac};
    queue.name = "Labels";
    queue.model = simulated.identity().model;
    queue.serialNumber = simulated.serial();
    window = openSettings(services(), queue, "Command");

    for (QPlainTextEdit* area : window->findChildren<QPlainTextEdit*>()) {
        if (area->accessibleName() == u"Send Commands")
            area->setPlainText("SIZE 2,1\nCLS\nTEXT 10,10,\"3\",0,1,1,\"once\"\nPRINT 1\nSELFTEST");
    }
    click(*window, "Send Command");
    ASSERT_TRUE(eventually([&] { return visibleText(*window).contains("Command sent (no response)"); }, 30s));
    ASSERT_EQ(simulated.labelCount(), 1);
    EXPECT_THAT(simulated.labels()[0].texts, ElementsAre("once"));
    EXPECT_EQ(simulated.count("SELFTEST"), 1);
}

// Both sides must agree beforehand: the other host's store allows the control actions for this
// key, and this host's record of seen shares lists the same ones. Factory reset is not among the
// tools used here.
TEST_F(ToolsTest, ThroughAnotherComputersRelay) {
    sim::UsbPrinter simulated;
    const Host other("host-b", "10.77.0.101");
    const QString key = simulated.serial() + "/usb";
    const ShareSetting setting{.allowed = RelayAction::controlIDs()};
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save(setting, key));
    ShareSeenStore::save({{key, {.api = 1, .allowed = setting.allowedIDs()}}}, ShareSeenStore::path(paths));
    // The engine is a separate process, so it is handed this one's umockdev preload and directory;
    // through them it sees the simulated USB printer.
    const auto engine = other.start({"env", "LD_PRELOAD=" + qEnvironmentVariable("LD_PRELOAD"),
                                     "UMOCKDEV_DIR=" + qEnvironmentVariable("UMOCKDEV_DIR"),
                                     testhost::program("corvane"), "--print-engine"});
    ASSERT_TRUE(eventually([&] {
        return EngineServingFile::keys(EngineServingFile::load(EngineServingFile::path(other.paths()))).contains(key);
    }));
    // Drops whatever the engine sent while starting, since expectSent() compares everything
    // received.
    simulated.forget();
    dataPrefix = escExitPrefix; // The engine begins every delivery with it.

    open(simulated,
         {.connectionType = "USB", .deviceURI = compose("ipp://{}:6311/ipp/print/{}", other.address(), key)});
    useRelayableTools(afterExitPrefix);
    // Round z.prn the printer gets a report request first, then the file, then a SIZE line that
    // restores 4 by 6 inches. The status wording also differs from that of the direct roads.
    printThreeFiles("Sent 2; failed: empty.prn — could not read",
                    {dataPrefix + ReportReader::plainRequest, "\r\nSIZE 4.000,6.000\r\n"});
    restart();

    EXPECT_THAT(engine->stop(), Succeeded());
    // With the engine stopped, the tool must report the failure, and the empty expectation checks
    // that the command did not reach the printer by the local USB road instead.
    chooseFromMenu(*window, "Calibrate Gap Label");
    expectSent("Command failed: The computer sharing this printer did not answer", {});
}

// The window is destroyed straight after the drop, with an identify and two prints begun. The same
// path is dropped twice and must give two labels, and the identify sequence must arrive with all
// six of its SOUND commands.
TEST_F(ToolsTest, ClosingTheWindowLetsWhatWasBegunFinish) {
    sim::UsbPrinter simulated;
    open(simulated, {.connectionType = "USB"});
    const QString path = host.home() + "/label.zpl";
    writeFile(path, "^XA^FO20,20^FDlate^FS^XZ");
    click(*window, "Identify\nPrinter");
    click(*window, "Raw Print\nZPL/TSPL");
    ASSERT_TRUE(dropFiles(*window, {path, path}));
    window.reset();
    EXPECT_TRUE(eventually([&] { return simulated.labelCount() == 2 && simulated.count("SOUND") == 6; }));
}

}

}
