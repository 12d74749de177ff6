/*
 * Exercises the application's printer manager against simulated printers on USB, LAN and
 * Bluetooth: status, console commands, configuration reports, firmware uploads and the
 * installation of the Bluetooth backend. The simulated printers are scripted or given faults
 * first, then the manager's coroutines are awaited, and both its results and the bytes that the
 * printer received are checked. A USB printer has to exist before loadPrinters(), which is how the
 * manager comes to know it.
 */
#include "bluetooth/BluetoothServices.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "printer/PrinterManager.h"
#include "queues/BluetoothQueues.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QLocale>

#include <clocale>

namespace corvane::test {

class RealHub : public SystemAppTest {
protected:
    PrinterManager& hub() { return services().printerManager; }

    FirmwareResult upload(const PrinterAddress& address, const QByteArray& image) {
        // Progress gathers across calls in one list, so without this the sizes of an earlier
        // upload would spoil the checks on order and last value.
        progress.clear();
        return await(
            hub().sendFirmwareSmart({address.serial,
                                     address.ipAddress,
                                     image,
                                     {.trailer = "\r\nOUT \"end\"\r\n",
                                      .postWriteDwell = 500ms,
                                      .onProgress = [this](qsizetype sent, qsizetype) { progress += sent; }}}));
    }

    QList<qsizetype> progress;
};

TEST_F(RealHub, TheStatusByteThatComesFirstInTheTableDecides) {
    sim::UsbPrinter printer;
    await(hub().loadPrinters());
    // The bytes 00 20 read as "On" although 20 alone reads as "Printing": a reply of two bytes
    // yields one status, and not simply that of its last byte. An empty reply counts as "Off".
    for (const auto& [reply, status] :
         {std::pair("0104", "Print Head Opened"), {"0020", "On"}, {"20", "Printing"}, {"", "Off"}}) {
        printer.setStatus(QByteArray::fromHex(reply));
        await(hub().getCurrentStatus());
        EXPECT_EQ(hub().status(), status) << reply;
    }
}

TEST_F(RealHub, TheConsoleGetsTheTextOrTheBytesOfEachReplyToACommandSentAsTyped) {
    await(hub().sendCommand("OUT \"lost\""));
    EXPECT_EQ(hub().commandResult(), "Error: No USB printer connected.\n");
    // Results are appended to one text, so the error has to go before the whole console is
    // compared below.
    hub().setCommandResult({});

    sim::UsbPrinter printer;
    // The explicit length is needed because the reply starts with a zero byte, at which a plain C
    // string would end.
    printer.script("BEEP", {.reply = QByteArray("\0\x07\xFF", 3)});
    await(hub().loadPrinters());
    await(hub().sendCommand("OUT \"ready\";\" now\"\n"));
    await(hub().sendCommand("BEEP"));
    await(hub().sendCommand("")); // The printer says nothing to an empty line.
    printer.usb.setBusy();
    await(hub().sendCommand("BEEP"));

    EXPECT_EQ(hub().commandResult(),
              "ready now\r\n\nReceived 3 bytes: 00 07 FF\nReceived 0 bytes: \nError: deviceBusy\n");
    // Three commands arrive, each between an exit line and a line break of its own; the first
    // therefore ends in "\n\r\n", since its typed line break is kept. The fourth met a busy device
    // and left no bytes here.
    EXPECT_EQ(printer.received(), "\x1B!exit\r\nOUT \"ready\";\" now\"\n\r\n\x1B!exit\r\nBEEP\r\n\x1B!exit\r\n\r\n");
    EXPECT_THAT(printer.errors(), IsEmpty());

    // Sent before the first has its answer, the quicker reply still comes second.
    printer.usb.setBusy(false);
    hub().setCommandResult({});
    // A QCoro task starts running when it is called, so both commands are under way before either
    // is awaited. Awaiting the quick one first shows that the order of the results does not come
    // from the order of the awaits.
    QCoro::Task<> silent = hub().sendCommand("");
    QCoro::Task<> quick = hub().sendCommand("BEEP");
    await(std::move(quick));
    await(std::move(silent));
    EXPECT_EQ(hub().commandResult(), "Received 0 bytes: \nReceived 3 bytes: 00 07 FF\n");
}

TEST_F(RealHub, TheReportReadsAlikeOverEveryRoadInAGermanLocale) {
    ASSERT_THAT(host.runAsRoot({"localedef", "--no-archive", "-i", "de_DE", "-f", "ISO-8859-1", "de_DE"}), Succeeded());
    // With a German LC_NUMERIC, C functions such as printf and strtod use a decimal comma, so a
    // width formatted or parsed with them could come out as "4,00" or lose its fraction.
    ASSERT_TRUE(std::setlocale(LC_NUMERIC, "de_DE"));
    QLocale::setDefault(QLocale(QLocale::German));

    sim::UsbPrinter usb;
    sim::NetworkPrinter lan("10.77.0.2");
    sim::SimulatedPrinter ble(sim::Identity::bluetoothLE());
    sim::SimulatedPrinter classic(sim::Identity::bluetoothClassic());
    sim::SimulatedBlueZ bluez;
    bluez.add(ble);
    bluez.add(classic);
    ASSERT_TRUE(await(services().bluetooth.permission.ensureAuthorized(patience)));

    const std::pair<QString, std::optional<AllConfig>> reports[] = {
        {usb.serial(), await(hub().parseAllConfigEnveloped(30s, usb.serial()))},
        {lan.serial(), await(hub().parseAllConfigTCP("10.77.0.2"))},
        {ble.serial(), await(hub().parseAllConfigBluetooth({ble.identity().bluetoothMac}))},
        {classic.serial(), await(hub().parseAllConfigBluetooth({classic.identity().bluetoothMac}))},
    };
    for (const auto& [serial, report] : reports) {
        ASSERT_TRUE(report) << serial;
        EXPECT_EQ(report->value("Serial"), serial);
        EXPECT_EQ(report->value("PaperWidth"), "4.00") << serial;
        EXPECT_EQ(report->value("Darkness"), "7") << serial;
        EXPECT_EQ(report->value("ContinuousIntensity"), "4") << serial;
    }
    EXPECT_TRUE(bluez.isPaired(classic)) << "the hub pairs a Classic printer on the way";
}

TEST_F(RealHub, AClassicPrinterWhoseFirstAnswerIsLostIsAskedForItsReportAgain) {
    sim::SimulatedPrinter classic(sim::Identity::bluetoothClassic());
    sim::SimulatedBlueZ bluez;
    bluez.add(classic, {.isPaired = true});
    ASSERT_TRUE(await(services().bluetooth.permission.ensureAuthorized(patience)));

    classic.setFaults({.dropsReplies = 2}); // The serial's line and the report.
    const auto report = await(hub().parseAllConfigBluetooth({classic.identity().bluetoothMac}));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->value("Serial"), classic.serial());
    // One request whose report was dropped, and one repeat.
    EXPECT_EQ(classic.count("ALLCONFIG"), 2);
}

TEST_F(RealHub, FirmwareArrivesWholeAndAResetIsReported) {
    const QByteArray image = sim::firmwareImage("2.0", 200'000);
    sim::UsbPrinter usb;
    sim::NetworkPrinter lan("10.77.0.2");
    for (const auto& [printer, ip] : {std::pair<sim::SimulatedPrinter*, QString>(&usb, ""), {&lan, "10.77.0.2"}}) {
        // The reset at 60'000 falls inside an image of 200'000, so the upload breaks partway,
        // after some progress was reported; last() below needs at least one entry.
        printer->setFaults({.resetAfter = 60'000});
        const FirmwareResult broken = upload({printer->serial(), ip}, image);
        EXPECT_FALSE(broken.ok) << ip;
        EXPECT_THAT(broken.text, HasText("Error: "));
        EXPECT_LT(progress.last(), image.size());

        printer->setFaults({});
        // The comparison with received() covers the second upload alone, so the part left by the
        // broken one must be dropped first.
        printer->forget();
        const FirmwareResult whole = upload({printer->serial(), ip}, image);
        EXPECT_TRUE(whole.ok) << whole.text;
        EXPECT_EQ(whole.transport->ip.value_or(""), ip);
        EXPECT_TRUE(printer->received() == image + "\r\nOUT \"end\"\r\n");
        EXPECT_TRUE(std::ranges::is_sorted(progress));
        // Progress ends at the size of the image: the trailer is sent too, but not counted.
        EXPECT_EQ(progress.last(), image.size());
    }
}

// The administrator's prompt is the one thing replaced here: by running the same command as root.
TEST_F(RealHub, InstallingTheBackendRunsNothingThatAPrinterSays) {
    struct RootPrompt : AdministratorPrompt {
        ProcessResult run(const QString& program, const QStringList& arguments) override {
            // The working directory is /tmp so that a relative "touch pwn", were it ever run,
            // would leave its file where the test looks for it.
            return Host::local().runAsRoot(QStringList{"env", "--chdir=/tmp", program} + arguments);
        }
        QString toolName() const override { return "pkexec"; }
    } prompt;
    const Platform system = services().platform;
    QueueServices& own = installer().queues;
    BluetoothQueues queues({{system.bonjour, system.network, system.wifi, system.agents, system.printSystem, prompt,
                             system.power, system.hardware},
                            own.cups.tools,
                            own.log,
                            own.naming,
                            own.drivers,
                            own.installation});
    const auto installWithoutBackend = [&](const QString& model) {
        // With the backend gone, the installation has to go through the prompt again. Without -f,
        // rm fails on a missing file, so the second call also shows that the first one had put the
        // backend back, although it returned false.
        EXPECT_THAT(host.runAsRoot({"rm", "/usr/lib/cups/backend/velble"}), Succeeded());
        return queues.installBLEDriver({model, "DC:0D:30:0B:00:01", "7731HG00001P"});
    };

    // In a single-quoted shell string this model would close the quote, run touch and open a new
    // quote.
    EXPECT_FALSE(installWithoutBackend("x';touch pwn;'"));
    EXPECT_FALSE(QFile::exists("/tmp/pwn"));
    EXPECT_TRUE(installWithoutBackend("7731HG"));
    // CUPS runs a backend as root when group and others have no rights to it, which mode 700
    // ensures.
    EXPECT_EQ(host.run({"stat", "-c", "%U %a", "/usr/lib/cups/backend/velble"}).text(), "root 700\n");
    // The queue's name ends in the last six characters of the serial, 00001P of 7731HG00001P, and
    // the URI holds the Bluetooth address in lower case with dashes for colons.
    EXPECT_EQ(own.cups.tools.queueURI("Velmora-7731HG-BLE-00001P"), "velble://dc-0d-30-0b-00-01");
}

}
