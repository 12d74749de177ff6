/*
 * Runs the firmware upload and Bluetooth sheets against simulated printers, with CUPS's own
 * commands, and checks both what the user reads and what the printer received. Several tests show
 * a sheet, wait for its text, click a button and then compare the queues' state with what the
 * simulated printer recorded. The upload tests turn on one order: queues stop once the jobs under
 * way have ended, the image goes out alone, and the queues that the upload stopped take jobs
 * again. `Guides` holds the helpers; its subclasses speed up the clock or let a window be killed.
 */
#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Mac.h"
#include "core/Workers.h"
#include "kit/TestClocks.h"
#include "link/FirmwareHold.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"
#include "queues/EngineServing.h"
#include "queues/PausedQueues.h"
#include "queues/QueueStop.h"
#include "registry/PrinterLookupTable.h"
#include "sample-label/SampleLabel.h"
#include "share/ShareRelayClient.h"
#include "share/ShareSettings.h"
#include "ui/guides/BluetoothFixGuideSheet.h"
#include "ui/guides/BluetoothSetupSheet.h"
#include "ui/guides/FirmwareUploadSheet.h"
#include "ui/guides/model/QueuePause.h"
#include "ui/widgets/fakes/Screen.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QScrollArea>
#include <QScrollBar>

#include <csignal>
#include <iostream>
#include <numeric>

namespace corvane::test {

// The helpers wait for a state rather than sleep, so that a test goes on as soon as the sheet or
// the engine is ready.
class Guides : public SystemAppTest {
protected:
    bool comesToShow(const QWidget& sheet, const QString& text) {
        return eventually([&] { return visibleText(sheet).contains(text); });
    }

    // A key joins a serial number and a connection, as in `printer.serial() + "/usb"`. Returns
    // once the engine lists the key, so that what follows does not race the engine's start.
    void startEngineServing(const QString& key) {
        engine = host.start({"corvane", "--print-engine"});
        ASSERT_TRUE(eventually([&] { return installer().queues.engine.servingKeys().contains(key); }));
    }

    void print(const QString& queue) {
        writeFile("/tmp/label.pdf", sample::ShippingLabel().as(sample::Format::pdf));
        ASSERT_THAT(host.run({"lp", "-d", queue, "/tmp/label.pdf"}), Succeeded());
    }

    // Asks CUPS itself through `lpstat`, so it sees a stop whoever made it.
    bool isEnabled(const QString& queue) { return !host.run({"lpstat", "-p", queue}).text().contains("disabled"); }

    // Hands the file to the sheet's model directly and clicks only the button. Each call writes to
    // the same path, so a later upload replaces the image of an earlier one.
    void beginUpload(FirmwareUploadSheet& sheet, const QByteArray& image) {
        writeFile("/tmp/firmware.bin", image);
        sheet.model().selectFile("/tmp/firmware.bin");
        click(sheet, "Upload");
    }

    static UnsetPrinter found(const sim::SimulatedPrinter& printer) {
        return {.model = printer.identity().model,
                .connectionType = "Bluetooth",
                .serialNumber = printer.serial(),
                .macAddress = printer.identity().bluetoothMac};
    }

    void uploadWhileAJobIsUnderWay(sim::UsbPrinter& printer, const QString& queue, int jobsInLine = 1);

    /// Through the engine, by the queue "Network".
    void serveOverTheLAN(const sim::UsbPrinter& printer) {
        // The order counts: the printer is in the table before the engine starts, and the queue is
        // made once the engine serves the printer's key.
        services().lookupTable.upsert({.serialNumber = printer.serial(),
                                       .model = "7731R",
                                       .connectionType = "LAN",
                                       .ipAddress = lanAddress,
                                       .ethernetMAC = normalizeMac(printer.identity().ethernetMac)});
        startEngineServing(printer.serial() + "/lan");
        ASSERT_TRUE(installer().queues.installation.installEngineQueue({"Network", {}, printer.serial(), "lan"}));
    }

    // The address at which `LanPort` puts the printer on the network. Sheets are given the same
    // one, so that they find the printer's LAN queues while they upload over USB.
    const QString lanAddress = "10.77.0.5";
    // Null until `startEngineServing` runs; held here so that the engine outlives the helper that
    // started it.
    std::unique_ptr<Process> engine;
};

// Four roads lead to the printer: the local queue, another computer's queue, the share relay and
// the settings window. During the upload the jobs of the two queues wait, while the two raw
// commands are refused.
TEST_F(Guides, NothingReachesASharedPrinterDuringItsUploadOnAnyRoadAndEveryJobPrintsAfterIt) {
    sim::UsbPrinter printer;
    printer.change([](sim::PrinterState& state) { state.restartTime = 2s; });
    const QString key = printer.serial() + "/usb";
    startEngineServing(key);
    ASSERT_TRUE(installer().queues.installation.installEngineQueue({"Shipping", {}, printer.serial(), "usb"}));
    ASSERT_TRUE(ShareSettingsStore(paths).save({.allowed = {"raw"}}, key));
    const Host other("host-b", "10.77.0.101");
    ASSERT_THAT(other.run({"lpadmin", "-p", "Remote", "-E", "-m", "raw", "-v",
                           compose("ipp://{}:6311/ipp/print/{}", host.address(), key)}),
                Succeeded());
    const ShareRelayClient::Target relay{host.address(), 6311, printer.serial(), "usb"};
    const QByteArray relayed = "^XA^FO20,20^FDrelayed^FS^XZ";

    FirmwareUploadSheet sheet(services(),
                              {.displayName = "Shipping", .connectionType = "USB", .serialNumber = printer.serial()});
    sheet.show();
    ASSERT_TRUE(comesToShow(sheet, "Pre-upload firmware version: 1.0"));
    const QByteArray image = sim::firmwareImage("2.0", 600'000);
    beginUpload(sheet, image);
    ASSERT_TRUE(comesToShow(sheet, "Corvane keeps Shipping paused until the upload ends"));
    print("Shipping");
    writeFile(other.home() + "/label.pdf", sample::ShippingLabel().as(sample::Format::pdf));
    ASSERT_THAT(other.run({"lp", "-d", "Remote", other.home() + "/label.pdf"}), Succeeded());
    // A raw command is refused outright and not kept for later: its sender has to send it again,
    // as this test does after the upload.
    EXPECT_THAT(await(ShareRelayClient::raw(clock, relay, relayed)).text, HasText("taking new firmware"));
    EXPECT_EQ(await(services().printerManager.sendRawDataTo({printer.serial()}, relayed)),
              Outcome::failure(FirmwareHold::refusal))
        << "a command of this computer's settings window";
    // Without this check the count of 0 labels below would prove little, since the other
    // computer's job might not have arrived yet.
    EXPECT_TRUE(eventually([&] { return logText(Logger::fileName).contains("the printer is taking new firmware"); }))
        << "the other computer's job did not reach the engine during the upload";
    ASSERT_TRUE(comesToShow(sheet, "Validating firmware"));
    screenshot(sheet, "firmware-uploading");
    EXPECT_EQ(printer.labelCount(), 0);

    ASSERT_TRUE(comesToShow(sheet, "Upload complete. Printer rebooted to firmware 2.0 (was 1.0)."));
    EXPECT_THAT(visibleText(sheet), HasText("The printer's loader took the image and read it to its end."));
    screenshot(sheet, "firmware-updated");
    // The list must hold this one image byte for byte; anything from a job mixed into the stream
    // would change it.
    EXPECT_TRUE(printer.firmwareImages() == QByteArrayList{image});
    EXPECT_TRUE(await(ShareRelayClient::raw(clock, relay, relayed)).ok);
    // Three labels: the one that waited in `Shipping`, the one from `Remote` and the relayed one
    // sent just now. The two refused commands add none.
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 3; }, 120s)) << printer.labelCount();
    EXPECT_THAT(printer.errors(), IsEmpty());

    // The printer already runs 2.0, so the versions before and after are equal; the sheet words
    // this as a reflash and not as a failure.
    beginUpload(sheet, image);
    EXPECT_TRUE(comesToShow(sheet, "Printer reflashed firmware 2.0 (same version"));

    // A file that is not firmware: the printer reads it as commands, its loader says nothing, and its version stays.
    beginUpload(sheet, "Corvane finds thermal label printers\r\non USB, the LAN and Bluetooth.\r\n");
    EXPECT_TRUE(comesToShow(sheet, "The printer still runs firmware 2.0, as before the upload, and its loader did not "
                                   "answer: the file was most likely not firmware for this printer"));
    EXPECT_EQ(sheet.model().phase(), FirmwareUploadModel::Phase::failed);
}

TEST_F(Guides, AnUploadStopsOnlyTheQueuesThatTookJobsAndEnablesOnlyThose) {
    sim::UsbPrinter printer(sim::Identity::usbOnly());
    const QString usb = "usb://TALVORIN/TV-7731R?serial=" + printer.serial();
    const QString address = "10.77.0.5";
    // The message that cupsd leaves beside a queue whose backend failed under the stop-printer policy.
    const QString cupsStop = "Printer stopped due to backend errors; please consult the error_log file for details.";
    // Name, device and reason of three queues that are stopped before the upload begins. The
    // upload must neither enable them nor put its own reason in place of theirs.
    const std::tuple<QString, QString, QString> stoppedByOthers[] = {
        {"Paused", usb, "Paused"},
        {"Stopped", usb, cupsStop},
        {"Waiting", "socket://" + address, QueueStop::awaitingPrinter},
    };
    ASSERT_THAT(host.run({"lpadmin", "-p", "Shipping", "-E", "-v", usb}), Succeeded());
    for (const auto& [name, uri, message] : stoppedByOthers) {
        ASSERT_THAT(host.run({"lpadmin", "-p", name, "-E", "-v", uri}), Succeeded());
        // `cupsdisable` without `-r` gives the reason "Paused" of itself, so that queue is stopped
        // just as a user would stop it.
        const QStringList reason = message == "Paused" ? QStringList() : QStringList{"-r", message};
        ASSERT_THAT(host.run(QStringList("cupsdisable") + reason + QStringList(name)), Succeeded());
    }
    const auto state = [&](const QString& queue) { return host.run({"lpstat", "-p", queue}).text(); };
    const auto expectStoppedByOthers = [&] {
        for (const auto& [name, uri, message] : stoppedByOthers) {
            // The tab and the line's end frame the reason, so a message that merely contains the
            // expected one, with words added, does not match.
            EXPECT_THAT(state(name), testing::AllOf(HasText("disabled"), HasText("\t" + message + "\n"))) << name;
        }
    };

    // The user's own choice for their jobs, which `lpoptions` shows as if it were the queue's.
    ASSERT_THAT(host.run({"lpoptions", "-p", "Shipping", "-o", "job-hold-until=weekend"}), Succeeded());
    // Asks the server over IPP for the queue's own attribute. From a line ending in "(keyword) =
    // no-hold" it returns "no-hold"; if the attribute is absent, it returns an empty string.
    const auto queuesDefaultHold = [&] {
        const QString attributes =
            host.run({"ipptool", "-tv", "ipp://localhost/printers/Shipping", "get-printer-attributes.test"}).text();
        return attributes.section("job-hold-until-default (keyword) = ", 1).section(u'\n', 0, 0);
    };

    // The address is given besides the serial number so that `Waiting`, whose device names only an
    // address, counts among this printer's queues too. Leaving it alone is then a choice that the
    // test can see.
    FirmwareUploadSheet sheet(
        services(),
        {.displayName = "Shipping", .connectionType = "USB", .ipAddress = address, .serialNumber = printer.serial()});
    sheet.show();
    ASSERT_TRUE(comesToShow(sheet, "Pre-upload firmware version: 1.0"));
    beginUpload(sheet, sim::firmwareImage("2.0", 200'000));
    ASSERT_TRUE(comesToShow(sheet, "Validating firmware"));
    // The newline after the name makes a longer list fail, such as one that goes on with `Paused`.
    EXPECT_THAT(sheet.model().logLines().join(u'\n') + u'\n', HasText("Paused queue(s): Shipping\n"));
    EXPECT_THAT(state("Shipping"), HasText(QueueStop::firmwareUpload));
    // The pause has two halves: the queue is stopped, and new jobs come held, so that they do not
    // start even if something enables the queue meanwhile.
    EXPECT_EQ(queuesDefaultHold(), "indefinite");
    expectStoppedByOthers();

    ASSERT_TRUE(comesToShow(sheet, "Upload complete."));
    EXPECT_TRUE(isEnabled("Shipping"));
    EXPECT_EQ(queuesDefaultHold(), "no-hold") << "every user's jobs would wait for the weekend";
    expectStoppedByOthers();
    // A later start uses this file to undo an interrupted pause, as the death test shows, so a
    // finished upload must leave none behind.
    EXPECT_FALSE(QFile::exists(paths.supportFile(PausedQueues::fileName)));
}

/// A job of two labels of a quarter megabyte each through `queue`, which the printer takes slowly, as while it prints,
/// is under way when an upload over USB begins: CUPS would put it back in line if its queue were stopped under it,
/// though all of it may have reached the printer, and print it again once the queue is resumed. Each of the
/// `jobsInLine` goes out whole either before the image or after the upload.
void Guides::uploadWhileAJobIsUnderWay(sim::UsbPrinter& printer, const QString& queue, int jobsInLine) {
    FirmwareUploadSheet sheet(
        services(),
        {.displayName = queue, .connectionType = "USB", .ipAddress = lanAddress, .serialNumber = printer.serial()});
    sheet.show();
    ASSERT_TRUE(comesToShow(sheet, "Pre-upload firmware version: 1.0"));
    // Clears what the printer has recorded so far, so that the first exchange below is the job's
    // over TCP and not the sheet's version query over USB.
    printer.forget();

    // 102 bytes a row are 816 dots, enough for the 812 of `^PW812`. A label has 102 × 1218 =
    // 124,236 bytes of picture, sent as 248,472 hex digits.
    constexpr qsizetype rowBytes = 102;
    constexpr qsizetype rows = 1218;
    constexpr int copies = 2;
    const QByteArray label = "^XA^PW812^LL1218^FO0,0^GFA," + QByteArray::number(rowBytes * rows) + ',' +
                             QByteArray::number(rowBytes * rows) + ',' + QByteArray::number(rowBytes) + ',' +
                             QByteArray("F0").repeated(rowBytes * rows) + "^FS^XZ\n";
    writeFile("/tmp/labels.zpl", label);
    // At this pace one label takes over 12 seconds and a job of two about 25, long enough for the
    // upload to begin in the middle of it.
    printer.setFaults({.bytesPerSecond = 20'000});
    for (int job = 0; job < jobsInLine; ++job) {
        ASSERT_THAT(host.run({"lp", "-d", queue, "-o", "raw", "-n", QString::number(copies), "/tmp/labels.zpl"}),
                    Succeeded());
    }
    // The upload may begin only once the job has reached the printer; any earlier, the queue could
    // rightly be stopped with nothing under way.
    ASSERT_TRUE(eventually([&] { return !printer.exchanges().isEmpty(); }));
    const QByteArray image = sim::firmwareImage("2.0", 100'000);
    beginUpload(sheet, image);
    EXPECT_TRUE(comesToShow(sheet, "to end before pausing the queue"));
    // This wait has to run out: the queue is watched for 3 seconds and must stay enabled while its
    // job is being sent.
    EXPECT_FALSE(eventually([&] { return !isEnabled(queue); }, 3s)) << "stopped under its job";
    // The engine's send ends once the printer's socket has taken the bytes in, which this one would drain slowly.
    printer.setFaults({});
    ASSERT_TRUE(eventually([&] { return !isEnabled(queue); }, 120s)) << visibleText(sheet).toStdString();
    // The stop came at or before this moment. It is read from the steady clock so that it compares
    // with the times in the printer's session records.
    const sim::Instant stoppedAt = std::chrono::steady_clock::now();
    ASSERT_TRUE(comesToShow(sheet, "Upload complete."));
    EXPECT_TRUE(isEnabled(queue));
    EXPECT_THAT(sheet.model().logLines().join(u'\n'), HasText("Restored queue(s): " + queue));
    EXPECT_THAT(sheet.model().logLines().join(u'\n'), Not(HasText("Not resumed")));
    // One job makes 2 labels, two jobs in line make 4.
    const int labels = copies * jobsInLine;
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == labels; })) << printer.labelCount();
    // A job put back in line would print only after the queue is enabled again, so the count is
    // watched for 15 seconds more.
    EXPECT_FALSE(eventually([&] { return printer.labelCount() > labels; }, 15s)) << "printed again";
    EXPECT_TRUE(host.run({"lpstat", "-o", queue}).text().isEmpty()) << "a job is left in its queue";

    const QList<sim::SessionRecord> exchanges = printer.exchanges();
    // The upload's session is known by holding the whole image; the sessions listed before it are
    // judged as the jobs' traffic.
    const auto isImage = [&](const sim::SessionRecord& session) { return session.received.contains(image); };
    const auto imageSession = std::ranges::find_if(exchanges, isImage);
    // Ends the check if no session holds the image, because `imageSession` is dereferenced below.
    ASSERT_NE(imageSession, exchanges.end());
    ASSERT_EQ(exchanges.first().transport, sim::Transport::tcp);
    for (auto session = exchanges.begin(); session != imageSession; ++session) {
        ASSERT_TRUE(session->lastByteAt);
        EXPECT_LT(*session->lastByteAt, stoppedAt) << "the queue was stopped under its job";
        EXPECT_LT(*session->lastByteAt, imageSession->openedAt) << "a byte of the job came after the image's first";
    }
    // The sessions are joined in their order, so that the labels are counted in one stream however
    // many connections the jobs took.
    const QByteArray jobs =
        std::accumulate(exchanges.begin(), imageSession, QByteArray(),
                        [](QByteArray all, const sim::SessionRecord& session) { return all + session.received; });
    EXPECT_GE(jobs.count(label), copies);
    // With two jobs of 2 copies each, 2 or 4 whole labels before the image are right; 3 would mean
    // that a job went out in part.
    EXPECT_EQ(jobs.count(label) % copies, 0) << "a job was cut at the image";
    EXPECT_FALSE(printer.exchangesOverlapped());
    EXPECT_THAT(printer.errors(), IsEmpty());
}

// The printer is on USB and on the LAN at once. The image goes over USB while the job comes over
// TCP, so the connection itself does not keep the two apart.
TEST_F(Guides, AJobUnderWayThroughTheEngineEndsBeforeItsQueueIsStoppedAndPrintsOnce) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lanAddress);
    ASSERT_NO_FATAL_FAILURE(serveOverTheLAN(printer));
    uploadWhileAJobIsUnderWay(printer, "Network");
}

// The same with CUPS's socket backend sending straight to the printer. No engine runs here to hold
// a job back, so it all rests on when the queue is stopped.
TEST_F(Guides, AJobUnderWayThroughCupsOwnBackendEndsBeforeItsQueueIsStoppedAndPrintsOnce) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lanAddress);
    ASSERT_THAT(host.run({"lpadmin", "-p", "Socket", "-E", "-v", "socket://" + lanAddress}), Succeeded());
    uploadWhileAJobIsUnderWay(printer, "Socket");
}

/// CUPS starts the next job of a queue asked to hold its others all the same.
TEST_F(Guides, AJobInLineBehindTheOneUnderWayGoesOutWholeBeforeTheImageOrAfterTheUpload) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lanAddress);
    ASSERT_THAT(host.run({"lpadmin", "-p", "Socket", "-E", "-v", "socket://" + lanAddress}), Succeeded());
    // The second job may start before the queue stops or wait until the upload is over. Both
    // orders pass, as long as its 2 copies stay together.
    uploadWhileAJobIsUnderWay(printer, "Socket", 2);
}

// Drives `QueuePause` itself, without a sheet, so that the test decides when the hold is renewed
// and when the queue is stopped again.
TEST_F(Guides, AQueueWhoseEngineJobWaitsAtTheHoldIsStoppedAtOnceKeepsItsReasonAndPrintsTheJobOnce) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lanAddress);
    ASSERT_NO_FATAL_FAILURE(serveOverTheLAN(printer));
    QueuePause pause(installer().queues.cups.tools, services().platform.printSystem, paths,
                     {.serial = printer.serial(), .ipAddress = lanAddress});
    // No job is under way yet, so this first call stops the queue at once.
    ASSERT_THAT(pause.pause(clock.now()).names, ElementsAre("Network"));
    const auto state = [&] { return host.run({"lpstat", "-p", "Network"}).text(); };

    // As the system enables a queue whose printer is back; a job then reaches the engine, which holds it. New jobs
    // come held during the upload, unless they ask to start at once.
    ASSERT_THAT(host.run({"cupsenable", "Network"}), Succeeded());
    writeFile("/tmp/label.pdf", sample::ShippingLabel().as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", "Network", "-H", "immediate", "/tmp/label.pdf"}), Succeeded());
    ASSERT_TRUE(eventually([&] {
        // A hold lasts only for a limited time, so each poll renews it; if it ran out during the
        // wait, the engine could let the job through to the printer.
        pause.renewHold(clock.now());
        return state().contains(FirmwareHold::jobsWait);
    })) << state().toStdString();
    // The job waits in the engine and has sent the printer nothing, so its queue can be stopped
    // under it without a label coming out twice.
    pause.keepPaused();
    EXPECT_FALSE(isEnabled("Network"));
    // `keepPaused` is called on each poll because the backend may end, and the reason be cleared,
    // after any single call.
    EXPECT_TRUE(eventually([&] {
        pause.keepPaused();
        return state().contains(QueueStop::firmwareUpload);
    })) << "the reason that CUPS cleared as it ended the backend is given again: "
        << state().toStdString();
    EXPECT_EQ(printer.labelCount(), 0);

    EXPECT_THAT(pause.restore().enabled, ElementsAre("Network"));
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    EXPECT_FALSE(eventually([&] { return printer.labelCount() > 1; }, 10s)) << "printed again";
}

/// At ten times the pace, so that an upload's wait for the jobs under way is over in seconds.
class GuidesInHaste : public Guides {
protected:
    void SetUp() override {
        // The base has already started the services; they are started anew on the fast clock. If
        // the base fails, the set-up ends there.
        ASSERT_NO_FATAL_FAILURE(Guides::SetUp());
        startServices(fastClock);
    }

    // The factor is 10: a wait of 60 seconds by this clock is over in 6.
    FastClock fastClock{10};
};

// Two uploads follow each other: the first gives up on a job that stays under way, the second goes
// past a job that CUPS keeps in its list but will not send.
TEST_F(GuidesInHaste, AnUploadNamesTheJobItWaitedForAndNeverWaitsForOneThatCupsCouldNotRead) {
    sim::UsbPrinter printer(sim::Identity::ethernet());
    const sim::LanPort lan(printer, lanAddress);
    ASSERT_NO_FATAL_FAILURE(serveOverTheLAN(printer));
    ASSERT_THAT(host.run({"lpadmin", "-p", "Socket", "-E", "-v", "socket://" + lanAddress}), Succeeded());
    // Without an engine to end it, a PDF cut short stays stopped in CUPS for good: CUPS's filter cannot read it.
    ASSERT_THAT(engine->stop(), Succeeded());
    engine.reset();
    const QByteArray pdf = sample::ShippingLabel().as(sample::Format::pdf);
    writeFile("/tmp/cut.pdf", pdf.left(pdf.size() / 2));
    ASSERT_THAT(host.run({"lp", "-d", "Network", "/tmp/cut.pdf"}), Succeeded());
    const auto jobs = [&] { return host.run({"lpstat", "-l", "-o"}).text(); };
    // CUPS must have given up on the PDF before an upload looks at the queues; until then it could
    // still count as a job under way.
    ASSERT_TRUE(eventually([&] { return jobs().contains("job-completed-with-errors"); })) << jobs().toStdString();

    FirmwareUploadSheet sheet(
        services(),
        {.displayName = "Network", .connectionType = "USB", .ipAddress = lanAddress, .serialNumber = printer.serial()});
    sheet.show();
    ASSERT_TRUE(comesToShow(sheet, "Pre-upload firmware version: 1.0"));
    // A job that the printer does not take holds the upload, which names it as CUPS has it.
    printer.setFaults({.stalled = true});
    writeFile("/tmp/order.zpl", "^XA^FO20,20^FDorder^FS^XZ\n");
    ASSERT_THAT(host.run({"lp", "-d", "Socket", "-o", "raw", "-t", "Order 5512", "/tmp/order.zpl"}), Succeeded());
    // The job has to be on its way to the printer when the upload begins, since the upload waits
    // for a job being sent.
    ASSERT_TRUE(eventually([&] { return host.run({"lpstat", "-p", "Socket"}).text().contains("now printing"); }));
    const QByteArray image = sim::firmwareImage("2.0", 100'000);
    beginUpload(sheet, image);
    // The cut PDF was job 1, so this one is job 2, which `lpstat` lists as `Socket-2`.
    EXPECT_TRUE(comesToShow(sheet, "Upload failed: A job that was being sent to this printer has not finished: job 2 "
                                   "“Order 5512” of Socket. Try again when it has printed."))
        << visibleText(sheet).toStdString();
    EXPECT_THAT(sheet.model().logLines().join(u'\n'), HasText("for the job under way in Socket to end"));

    // Once that has printed, the upload goes at once: the job that CUPS could not read does not hold it up.
    printer.setFaults({});
    // First the label, then CUPS's list: the printer can be done before CUPS ends the job, and an
    // upload begun in between would find it still under way.
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
    ASSERT_TRUE(eventually([&] { return !jobs().contains("Socket-2"); }));
    // Marks where the second upload's lines begin, because the first upload's log does speak of
    // waiting.
    const qsizetype logged = sheet.model().logLines().size();
    beginUpload(sheet, image);
    ASSERT_TRUE(comesToShow(sheet, "Upload complete.")) << visibleText(sheet).toStdString();
    EXPECT_THAT(sheet.model().logLines().mid(logged).join(u'\n'), Not(HasText("Waiting up to")));
    EXPECT_TRUE(isEnabled("Network"));
}

class GuidesDeathTest : public Guides {
protected:
    GuidesDeathTest() {
        // The window that dies runs the test anew up to its death, on this host and with its folders.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    /// A window that is killed while the printer takes half of an image.
    [[noreturn]] void uploadUntilKilled() {
        // Made here, in the process that is to die; the test outside knows this printer only by
        // the serial number that `usbOnly` gives.
        sim::UsbPrinter printer(sim::Identity::usbOnly());
        FirmwareUploadSheet sheet(
            services(), {.displayName = "Shipping", .connectionType = "USB", .serialNumber = printer.serial()});
        sheet.show();
        // Plain conditions stand in for assertions, which would return from a function that must
        // not return. If a step fails, the process dies all the same, and the text it prints shows
        // how far the window got.
        if (comesToShow(sheet, "Pre-upload firmware version: 1.0")) {
            beginUpload(sheet, sim::firmwareImage("2.0", 600'000));
            if (eventually([&] { return sheet.model().progress().bytesSent > 0; })) {
                // Stalled after its first bytes, the upload cannot finish before the process is
                // killed.
                printer.setFaults({.stalled = true});
                // The result is not needed here: the test outside looks at the queue after the
                // death.
                std::ignore = eventually([&] { return !isEnabled("Shipping"); });
            }
        }
        // `EXPECT_EXIT` looks for the upload's text in this output, so a window that never began
        // its upload fails the test. It has to be written out now, as SIGKILL leaves no chance to
        // do so later.
        std::cerr << visibleText(sheet).toStdString() << std::endl;
        ::raise(SIGKILL);
        // Keeps the promise of `[[noreturn]]`, since the compiler cannot tell that `raise` does
        // not come back.
        std::abort();
    }
};

TEST_F(GuidesDeathTest, TheNextStartEnablesTheQueuesThatAWindowKilledDuringAnUploadLeftPaused) {
    const QString serial = sim::Identity::usbOnly().serial;
    // The process that is to die runs the test from its start and so comes by here as well;
    // `lpadmin -p` on a queue that exists changes it and succeeds.
    ASSERT_THAT(host.run({"lpadmin", "-p", "Shipping", "-E", "-v", "usb://TALVORIN/TV-7731R?serial=" + serial}),
                Succeeded());
    EXPECT_EXIT(uploadUntilKilled(), testing::KilledBySignal(SIGKILL), "Uploading firmware to printer…");
    // Nothing ran after the kill to restore the queue, so both halves of the pause, the stopped
    // queue and the hold on the printer, are still there.
    EXPECT_FALSE(isEnabled("Shipping"));
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, serial, clock.now()));

    const auto next = host.start({"corvane"}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_TRUE(eventually([&] { return isEnabled("Shipping"); })) << next->output().toStdString();
    EXPECT_THAT(host.run({"lpoptions", "-p", "Shipping"}).text(), HasText("job-hold-until=no-hold"))
        << "new jobs would come held for ever";
    EXPECT_FALSE(QFile::exists(paths.supportFile(PausedQueues::fileName)));
    EXPECT_THAT(logText(Logger::fileName), HasText("left paused by an interrupted upload: Shipping"));
    // A hold that nobody renews runs out, so the wait allows it its whole lifetime and 10 seconds
    // to spare.
    EXPECT_TRUE(eventually([&] { return !FirmwareHold::holdsSerial(paths, serial, clock.now()); },
                           FirmwareHold::lifetime + 10s))
        << "a window that died holds the printer for ever";
    next->stop();
}

TEST_F(Guides, ARejectionAndAPulledCableEachSaySoAndLeaveTheQueueEnabled) {
    sim::UsbPrinter printer;
    ASSERT_THAT(
        host.run({"lpadmin", "-p", "Shipping", "-E", "-v", "usb://TALVORIN/TV-7731R?serial=" + printer.serial()}),
        Succeeded());
    FirmwareUploadSheet sheet(services(),
                              {.displayName = "Shipping", .connectionType = "USB", .serialNumber = printer.serial()});
    sheet.show();
    ASSERT_TRUE(comesToShow(sheet, "Pre-upload firmware version: 1.0"));

    printer.setFaults({.rejectsFirmware = true});
    beginUpload(sheet, sim::firmwareImage("2.0"));
    EXPECT_TRUE(comesToShow(sheet, "The printer refused the firmware image"));
    EXPECT_THAT(visibleText(sheet),
                HasText("The printer refused the firmware image: its loader gave as its reason 'image rejected'."));
    EXPECT_THAT(visibleText(sheet), HasText("The printer's loader reported an error: 'image rejected'."));
    EXPECT_THAT(visibleText(sheet), Not(HasText("bootloader:")));
    EXPECT_THAT(visibleText(sheet), HasText("The upload failed: Corvane no longer keeps the queues paused."));
    EXPECT_THAT(visibleText(sheet), Not(HasText("The upload succeeded")));
    screenshot(sheet, "firmware-rejected");
    EXPECT_THAT(visibleText(sheet), HasText("Restored queue(s): Shipping"));
    EXPECT_TRUE(isEnabled("Shipping"));

    // The cable is pulled inside the image, after 20,000 bytes. The sheet's own count need not
    // stop at exactly that number, so the check below asks only for more than 0 and less than
    // 30,000.
    printer.usb.unplugAfter(20'000);
    beginUpload(sheet, sim::firmwareImage("2.0"));
    EXPECT_TRUE(comesToShow(sheet, "Upload failed: Error: "));
    screenshot(sheet, "firmware-failed");
    EXPECT_THAT(sheet.model().progress().bytesSent, testing::AllOf(testing::Gt(0), testing::Lt(30'000)));
    EXPECT_TRUE(isEnabled("Shipping"));
}

TEST_F(Guides, OnePassSetsUpAClassicAndALowEnergyPrinter) {
    sim::SimulatedPrinter classic(sim::Identity::bluetoothClassic());
    sim::SimulatedPrinter lowEnergy(sim::Identity::bluetoothLE());
    // Declared after the printers that are added to it, so that it is destroyed before them.
    sim::SimulatedBlueZ bluez;
    // Each printer gets a sheet of its own, and the classic one stays known to BlueZ while the Low
    // Energy one is set up.
    for (sim::SimulatedPrinter* printer : {&classic, &lowEnergy}) {
        bluez.add(*printer);
        BluetoothSetupSheet sheet(services(), found(*printer));
        sheet.show();
        ASSERT_TRUE(comesToShow(sheet, "set up and ready to print")) << visibleText(sheet);
        screenshot(sheet, "bluetooth-setup-done");
    }
    EXPECT_TRUE(bluez.isPaired(classic));
    EXPECT_THAT(host.run({"lpstat", "-v"}).text(), HasText("bluetooth://0077310B0001"));

    const auto agent = host.start({"corvane", "--ble-agent"});
    print("Velmora-7731HG-BLE-00001P");
    EXPECT_TRUE(eventually([&] { return lowEnergy.labelCount() == 1; }));
}

TEST_F(Guides, TheFixGuideLeadsFromARecordedFailureToAQueueThatPrints) {
    sim::UsbPrinter printer(sim::Identity::bluetoothClassic());
    sim::SimulatedBlueZ bluez;
    bluez.add(printer);
    const QString mac = printer.identity().bluetoothMac;
    services().lookupTable.upsert(
        {.serialNumber = printer.serial(), .model = "7731M", .connectionType = "BT", .bluetoothMAC = mac});
    // The guide starts from a failure on record; the file that holds it must be gone once the
    // guide has finished, as is checked below.
    BluetoothPrintHealth::record(mac, "7731M", "not paired", clock.now(), BluetoothPrintHealth::path(paths));
    startEngineServing(printer.serial() + "/bt");
    const auto agent = host.start({"corvane", "--ble-agent"});
    ASSERT_TRUE(await(services().bluetooth.permission.ensureAuthorized(patience)));

    BluetoothFixGuideSheet guide(services(), {"7731M", printer.serial(), mac, "Velmora 7731M Bluetooth"});
    guide.show();
    ASSERT_TRUE(comesToShow(guide, "USB connected"));
    // The button stays disabled while the printer is not paired, so the user cannot try the beep
    // before it can work.
    EXPECT_FALSE(findButton(guide, "Send Identify")->isEnabled());
    screenshot(guide, "fix-guide-unpaired");

    // As the user does in the system's settings.
    ASSERT_TRUE(await(services().bluetooth.pairer.pairPrinter({.firmwareMac = mac})).ok);
    // The guide has to notice by itself that the printer is now paired: nothing in it is clicked
    // between the pairing and this offer.
    ASSERT_TRUE(comesToShow(guide, "Set up the Bluetooth printer now"));
    click(guide, "Set up the Bluetooth printer now");
    ASSERT_TRUE(comesToShow(guide, "Bluetooth printer set up"));
    // The queue's name is asked for rather than assumed, and the lookup runs on a worker, not on
    // the window's thread.
    const QString queue =
        await(onWorker([&] { return installer().queues.bluetooth.bluetoothQueueName(mac, printer.serial()); })).value();
    // Disabled on purpose, so that the guide has a queue to resume; otherwise its message about
    // that would prove nothing.
    ASSERT_THAT(host.run({"cupsdisable", queue}), Succeeded());

    click(guide, "Send Identify");
    ASSERT_TRUE(comesToShow(guide, "Did the printer beep?"));
    // One click makes six `SOUND` commands. That they arrived does not move the guide on: it waits
    // for the user's answer.
    EXPECT_TRUE(eventually([&] { return printer.count("SOUND") == 6; }));
    // Scrolls to the end of the guide, so that the screenshot shows the question and its buttons.
    guide.findChild<QScrollArea*>()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    screenshot(guide, "fix-guide-beep");
    click(guide, "Yes, it beeped");
    ASSERT_TRUE(comesToShow(guide, "the print queue has been resumed"));
    screenshot(guide, "fix-guide-finished");
    EXPECT_FALSE(QFile::exists(BluetoothPrintHealth::path(paths)));
    EXPECT_THAT(visibleText(guide), HasText("Bluetooth printing is ready"));
    click(guide, "Done");

    // A job through the same queue shows that it was truly enabled again, beyond what the guide
    // says.
    print(queue);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
}

}
