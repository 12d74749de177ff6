/*
 * Runs the firmware upload, from the sheet's buttons down to the CUPS commands, against a fake
 * print system, fake printers and a clock that the tests advance by hand. Some tests drive the
 * pausing of queues directly, others go through the sheet and its model and then look at the
 * queues, the installer's log and what the printer received. Three things are followed throughout:
 * the state of each queue, the record from which a later start restores queues, and the hold that
 * keeps a second upload off the same printer. Printers and queues are set up before the sheet
 * opens, because an upload works on what it finds then.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Workers.h"
#include "installer/DriverInstaller.h"
#include "link/FirmwareHold.h"
#include "queues/PausedQueues.h"
#include "queues/QueueStop.h"
#include "support/MirroredStates.h"
#include "ui/guides/FirmwareUploadSheet.h"
#include "ui/guides/model/QueuePause.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTimer>

namespace corvane::test {

// Fixture for tests that need the sheet. The serial and the address belong to one printer, so a
// queue counts as that printer's when its URI carries either of them.
class FirmwareUploads : public OfflineAppTest {
protected:
    static constexpr char serial[] = "7731R00001E";
    static constexpr char ip[] = "10.0.0.1";

    // Writes the image, shows the sheet and selects the file, but starts nothing: a test clicks
    // Upload or calls attemptUpload() itself. The default image is 20,000 bytes of 'x', which a
    // test can look for in what the printer received.
    void open(const InstalledPrinter& printer, const QByteArray& image = QByteArray(20'000, 'x')) {
        writeFile(file("image.bin"), image);
        sheet.emplace(services, printer);
        sheet->show();
        settle();
        sheet->model().selectFile(file("image.bin"));
    }

    // Waits on the test clock until the model is idle. Idle does not mean success: the model is
    // also idle after a failure and while the sheet asks about using the network, so the caller
    // checks the outcome. A timeout here ends only this helper, and the test goes on.
    void finish() {
        ASSERT_TRUE(eventually(clock, [&] { return !sheet->model().isBusy(); }));
    }

    // Empty until open() is called. Calling open() again would destroy the earlier sheet before it
    // builds the new one.
    std::optional<FirmwareUploadSheet> sheet;
};

TEST_F(FirmwareUploads, OnlyThisPrintersQueuesArePausedOnEveryRoadAndTheNextStartEnablesWhatAKilledWindowLeft) {
    for (const auto& [name, uri] : {std::pair("A", "usb://TALVORIN/TV-7731R?serial=7731r00001e"),
                                    {"B", "socket://10.0.0.1:9100"},
                                    {"C", "ipp://localhost:6311/ipp/print/7731R00001E/bt"},
                                    {"D", "bluetooth://dc0d30000001"},
                                    {"E", "velble://DC0D30000001"},
                                    {"_Stray", "usb://TALVORIN/TV-7731R?serial=7731R00001E"},
                                    {"OtherHost", "socket://10.0.0.12"},
                                    {"OtherSerial", "usb://TALVORIN/TV-7731R?serial=7731R00001E2"},
                                    {"OtherRadio", "bluetooth://dc0d30000002"}})
        cups.addVendorQueue(name, uri);
    // Stopped before the upload, each by someone else: they stay as they are throughout.
    const std::pair<const char*, QString> stoppedByOthers[] = {
        {"PausedByUser", "Paused"},
        {"StoppedByCups", "The printer stopped taking data."},
        {"AwaitingItsPrinter", QueueStop::awaitingPrinter},
    };
    // All three have the printer's own address, so only their being stopped already, for a reason
    // that is not the upload's, can keep them out of the pause.
    for (const auto& [name, message] : stoppedByOthers)
        cups.add({.name = name, .uri = "socket://10.0.0.1", .isEnabled = false, .stateMessage = message});
    const auto expectStoppedByOthers = [&] {
        for (const auto& [name, message] : stoppedByOthers)
            EXPECT_EQ(cups.queue(name).stateMessage, message) << name << " is not the upload's to touch";
    };
    CupsTools& cupsTools = installer.queues.cups.tools;
    const Paths& paths = services.runtime.paths;

    // A blank serial and a blank address must match no queue. Compared as they are, an empty
    // string would be found in every URI.
    EXPECT_THAT(
        QueuePause(cupsTools, platform.printSystem, paths, {.serial = "", .ipAddress = " "}).pause(clock.now()).names,
        IsEmpty());
    // The stop of D fails. D is then still listed among the printer's queues, and in notPaused as
    // well, so names alone does not tell which queues were really stopped.
    tools.on(compose("cupsdisable -r {} D", QueueStop::firmwareUpload), "busy", 1);
    QueuePause killed(cupsTools, platform.printSystem, paths,
                      {.serial = serial, .ipAddress = ip, .bluetoothMac = "DC-0D-30-00-00-01"});
    const QueuePause::Paused paused = killed.pause(clock.now());
    EXPECT_THAT(paused.names, ElementsAre("A", "B", "C", "D", "E"));
    EXPECT_THAT(paused.notPaused, ElementsAre("D"));
    EXPECT_TRUE(paused.isHeld);
    // The hold is looked up through the paths and not through the object that took it, which is
    // how another window can see it.
    EXPECT_TRUE(FirmwareHold::holdsSerial(paths, serial, clock.now()));
    // _Stray carries the printer's serial and yet is not in the paused names: after the pause it
    // no longer exists in CUPS.
    EXPECT_THAT(cups.names(), Not(Contains("_Stray")));
    EXPECT_EQ(cups.queue("E").stateMessage, QueueStop::firmwareUpload);
    EXPECT_TRUE(cups.queue("OtherRadio").isEnabled);
    // A hold of "indefinite" lets the queue go on accepting jobs while none of the new ones
    // starts. The queue of another host keeps its own default.
    EXPECT_EQ(cups.queue("B").jobHoldDefault, "indefinite");
    EXPECT_EQ(cups.queue("OtherHost").jobHoldDefault, "no-hold");
    expectStoppedByOthers();

    // The window that paused them is gone without restoring them; meanwhile the user paused A, and a job came held.
    ASSERT_TRUE(cupsTools.cupsdisable("A").succeeded());
    cups.submit("B", "B-3");
    // Built from the paths alone, as at a new start, so all it knows comes from the record. B, C
    // and E still show the upload's reason and are enabled. A now shows the user's pause and stays
    // stopped. D was never stopped, so it is in neither list.
    const PausedQueues::Enabling leftovers = PausedQueues(paths).restoreLeftovers(cupsTools);
    EXPECT_THAT(leftovers.enabled, ElementsAre("B", "C", "E"));
    EXPECT_THAT(leftovers.keptStopped, ElementsAre("A")) << "and said so";
    EXPECT_TRUE(cups.queue("B").isEnabled && cups.queue("E").isEnabled);
    EXPECT_FALSE(cups.queue("A").isEnabled);
    // The default hold goes back on all five: also on A, which stays stopped, and on D, whose stop
    // failed after its hold had been set. Otherwise their new jobs would wait forever.
    for (const char* name : {"A", "B", "C", "D", "E"})
        EXPECT_EQ(cups.queue(name).jobHoldDefault, "no-hold") << name;
    EXPECT_THAT(cups.queue("B").heldJobs, IsEmpty()) << "the job that came held was not released";
    cups.setPrinting("B", "B-3"); // And it prints.
    cups.setPrinting("B", {});
    expectStoppedByOthers();
    // A second pass finds nothing to do, so a queue that someone stops later is not enabled by an
    // old record.
    EXPECT_THAT(PausedQueues(paths).restoreLeftovers(cupsTools).enabled, IsEmpty());
    // Ends the user's pause, so that the next upload finds A running and may pause it again.
    ASSERT_TRUE(cupsTools.cupsenable("A").succeeded());

    // Restoring the leftovers enabled queues but did not release the hold, which only runs out
    // with time. Without a Bluetooth address this identity covers A, B and C only.
    QueuePause pause(cupsTools, platform.printSystem, paths, {.serial = serial, .ipAddress = ip});
    EXPECT_TRUE(pause.pause(clock.now()).isTaken) << "the dead window's hold has not expired yet";
    // Advancing by exactly the lifetime is enough: at that moment the hold has already ended and
    // the next upload can take it.
    clock.advance(FirmwareHold::lifetime);
    QueuePause next(cupsTools, platform.printSystem, paths, {.serial = serial, .ipAddress = ip});
    EXPECT_THAT(next.pause(clock.now()).names, ElementsAre("A", "B", "C"));
    // The system enables a queue whose printer comes back; the user pauses another.
    ASSERT_TRUE(cupsTools.cupsenable("A").succeeded() && cupsTools.cupsdisable("C").succeeded());
    // The reason shown by a queue decides: A was enabled and is stopped again with the upload's
    // reason, while C shows "Paused", which is what cupsdisable without a reason leaves, and is
    // not touched.
    next.keepPaused();
    EXPECT_EQ(cups.queue("A").stateMessage, QueueStop::firmwareUpload);
    EXPECT_EQ(cups.queue("C").stateMessage, "Paused");
    // Enabling B fails, so restore() reports it as left, apart from C, which is kept stopped on
    // purpose.
    tools.on("cupsenable B", "busy", 1);
    const PausedQueues::Enabling restored = next.restore();
    EXPECT_THAT(restored.left, ElementsAre("B"));
    EXPECT_THAT(restored.keptStopped, ElementsAre("C"));
    next.keepPaused(); // Passes of the keeper and the renewer that come late.
    next.renewHold(clock.now());
    EXPECT_TRUE(cups.queue("A").isEnabled);
    EXPECT_FALSE(cups.queue("C").isEnabled) << "the user's pause is the user's to end";
    expectStoppedByOthers();
    // The late renewHold() must not take the hold anew after restore() gave it up, or the next
    // upload would be refused for a whole lifetime.
    EXPECT_FALSE(FirmwareHold::holdsSerial(paths, serial, clock.now()));
    // Counts the tries so far. Exactly one more must follow, which shows that B stayed in the
    // record although restore() had ended.
    const qsizetype attempts = tools.commandLines("cupsenable B").size();
    EXPECT_THAT(PausedQueues(paths).restoreLeftovers(cupsTools).enabled, IsEmpty());
    EXPECT_EQ(tools.commandLines("cupsenable B").size(), attempts + 1) << "what failed is tried again";
    EXPECT_TRUE(QFile::exists(paths.supportFile(PausedQueues::fileName))) << "and again at the next start";
}

/// New jobs come held during the upload, but not one that asks to start at once, nor one whose sender read the queue's
/// default hold just before the upload set it: CUPS may start such a job at the last moment before the stop.
TEST_F(FirmwareUploads, AJobThatComesAtTheMomentOfTheStopIsRefusedForAMomentNotCut) {
    cups.addVendorQueue("Shipping", compose("usb://TALVORIN/TV-7731R?serial={}", serial));
    // This queue refuses jobs before the upload begins, so the upload may not turn accepting back
    // on when it is done with it.
    cups.add({.name = "Closed", .uri = compose("socket://{}", ip), .stateMessage = "Closed", .isAccepting = false});
    bool isRefused = false;
    // The hook sees the queue still enabled when the stop is about to run, and then submits a job
    // that asks to start at once. Were the job accepted, it would be printing when the stop lands,
    // which is the case to be ruled out.
    cups.onEachCommand([&](const QString& line) {
        const FakeQueue shipping = cups.queue("Shipping");
        if (line.startsWith("cupsdisable") && line.endsWith(" Shipping") && shipping.isEnabled &&
            shipping.jobs.isEmpty()) {
            isRefused = !cups.submit("Shipping", "Shipping-5", true);
            if (!isRefused)
                cups.setPrinting("Shipping", "Shipping-5");
        }
    });
    QueuePause pause(installer.queues.cups.tools, platform.printSystem, services.runtime.paths,
                     {.serial = serial, .ipAddress = ip});
    const QueuePause::Paused paused = pause.pause(clock.now());
    // Removes the hook, which refers to local variables and would otherwise also act on the
    // commands that follow.
    cups.onEachCommand({});
    EXPECT_THAT(paused.names, ElementsAre("Closed", "Shipping"));
    EXPECT_THAT(paused.waiting, IsEmpty());
    EXPECT_TRUE(isRefused) << "the job was cut by the stop, to print again from its start";
    EXPECT_EQ(cups.queue("Shipping").stateMessage, QueueStop::firmwareUpload);
    EXPECT_TRUE(cups.queue("Shipping").isAccepting) << "new jobs are refused for the whole upload";
    EXPECT_FALSE(cups.queue("Closed").isAccepting) << "the user's refusal is the user's to end";

    EXPECT_THAT(pause.restore().enabled, ElementsAre("Closed", "Shipping"));
    EXPECT_FALSE(cups.queue("Closed").isAccepting);

    // A window that dies in that moment leaves the queue refusing new jobs.
    QueuePause next(installer.queues.cups.tools, platform.printSystem, services.runtime.paths, {.serial = serial});
    const QString record = services.runtime.paths.supportFile(PausedQueues::fileName);
    QByteArray recordAtTheMoment;
    // Keeps the record as it stands when new jobs are about to be refused. The refusal has to be
    // written down before the command runs: a window that dies just after it leaves nothing else
    // to tell the next start.
    cups.onEachCommand([&](const QString& line) {
        if (line.startsWith("cupsreject"))
            recordAtTheMoment = Files::read(record).value_or("");
    });
    ASSERT_THAT(next.pause(clock.now()).names, ElementsAre("Shipping"));
    cups.onEachCommand({});
    // The restore brings everything back in order. Then the saved record and the refusal are put
    // in place again, which gives the state that a window leaves when it dies between refusing and
    // accepting.
    std::ignore = next.restore();
    writeFile(record, recordAtTheMoment);
    ASSERT_TRUE(installer.queues.cups.tools.cupsreject("Shipping", QueueStop::firmwareUpload).succeeded());
    EXPECT_THAT(PausedQueues(services.runtime.paths).restoreLeftovers(installer.queues.cups.tools).left, IsEmpty());
    EXPECT_TRUE(cups.queue("Shipping").isAccepting) << "it would refuse new jobs for good";
    // Closed is not in that record, so the next start leaves its refusal alone.
    EXPECT_FALSE(cups.queue("Closed").isAccepting);
}

TEST_F(FirmwareUploads, AQueueIsStoppedOnlyOnceNothingOfItsJobMayBeOnItsWayAndOneThatStaysUnderWayStopsTheUpload) {
    auto& printer = links.bus.plug(serial);
    printer.on("ALLCONFIG", "Version: 2.0\r\n");
    const QByteArray image(20'000, 'x');
    printer.on("x", "+OK\r\n"); // Its loader takes the image, of the version that it runs already.
    const QString engine = compose("ipp://localhost:6311/ipp/print/{}/", serial);
    // Each is printing a job when the upload begins, and the backend shows what it is doing.
    const std::tuple<const char*, QString, QString, bool> queues[] = {
        {"Socket", "socket://10.0.0.1", "Waiting for printer to finish.", false},
        {"EngineSending", engine + "lan", "Connected to printer.", false},
        {"EngineWaiting", engine + "usb", FirmwareHold::jobsWait, true}, // Held by the engine: nothing went out.
        {"EngineWaitingUntranslated", engine + "bt", "Der Drucker wird verwendet.", false},
        {"SocketHoldText", "socket://10.0.0.1:9100", FirmwareHold::jobsWait, false}, // Not the engine's.
    };
    for (const auto& [name, uri, message, isStoppedAtOnce] : queues) {
        cups.addVendorQueue(name, uri);
        cups.setPrinting(name, QString(name) + "-1", message);
    }
    InstalledPrinter installed = addUSBQueue(serial);
    // With the address as well as the serial, the upload covers the socket queues too.
    installed.ipAddress = ip;
    open(installed);
    click(*sheet, "Upload");
    // Stays below the limit of 120 s, with room for the few seconds advanced further down. Steps
    // of one second let each periodic look at the queues happen.
    for (int second = 0; second < 100; ++second)
        clock.advance(1s);
    for (const auto& [name, uri, message, isStoppedAtOnce] : queues) {
        EXPECT_EQ(cups.queue(name).isEnabled, !isStoppedAtOnce) << name;
        EXPECT_EQ(cups.queue(name).jobHoldDefault, "indefinite") << name << ": a new job may start before the stop";
        // The job is still there, also in the queue that was stopped: the stop puts it back in
        // line and does not cancel it.
        EXPECT_EQ(cups.queue(name).jobs.size(), 1) << name;
    }
    EXPECT_EQ(cups.queue("EngineWaiting").stateMessage, QueueStop::firmwareUpload)
        << "the reason that CUPS cleared as it ended the backend was put back";
    // Between two tries the backend shows a text of its own, in the job's language, and then the engine's again.
    cups.setPrinting("EngineWaitingUntranslated", "EngineWaitingUntranslated-1", FirmwareHold::jobsWait);
    clock.advance(1s);
    EXPECT_FALSE(cups.queue("EngineWaitingUntranslated").isEnabled);
    EXPECT_FALSE(printer.received().contains(image)) << "the image went while jobs were on their way";

    // Each queue is stopped within a second of the end of its own job and does not wait for the
    // others.
    for (const char* name : {"Socket", "EngineSending"}) {
        cups.setPrinting(name, {});
        clock.advance(1s);
        EXPECT_EQ(cups.queue(name).stateMessage, QueueStop::firmwareUpload) << name;
    }
    EXPECT_EQ(sheet->model().statusMessage(), "Pausing print queue…") << "one is still under way";
    cups.submit("EngineSending", "EngineSending-9");
    EXPECT_THAT(cups.queue("EngineSending").heldJobs, ElementsAre("EngineSending-9"));
    // The last job under way ends here, and only now may the image go out.
    cups.setPrinting("SocketHoldText", {});
    finish();
    EXPECT_THAT(sheet->model().statusMessage(), HasText("Upload complete."));
    for (const auto& [name, uri, message, isStoppedAtOnce] : queues) {
        EXPECT_TRUE(cups.queue(name).isEnabled && cups.queue(name).jobHoldDefault == "no-hold") << name;
        EXPECT_THAT(cups.queue(name).heldJobs, IsEmpty()) << name << ": one that came held was not released";
        // CUPS starts what the stop put back in line, and the job that came held; both print.
        for (const QString& job : cups.queue(name).jobs) {
            cups.setPrinting(name, job);
            cups.setPrinting(name, {});
        }
    }
    // EngineWaiting is missing from this line because it was stopped at once and nobody had to
    // wait for it.
    EXPECT_THAT(installerLog(),
                HasText("Waiting up to 120 s for the job under way in EngineSending, "
                        "EngineWaitingUntranslated, Socket, SocketHoldText to end before pausing the queue…"));
    EXPECT_THAT(installerLog(), HasText("Restored queue(s): "));
    EXPECT_THAT(installerLog(), Not(HasText("Not resumed")));

    // One whose job goes on for longer than an image waits: nothing is sent, and it was never stopped. The failure
    // names the job, as CUPS has it.
    const qsizetype sent = printer.received().count(image);
    cups.setPrinting("Socket", "Socket-2");
    // The title is filed under the number at the end of "Socket-2", from which the message makes
    // "job 2 “Order 5512” of Socket".
    platform.printSystem.titles.insert(2, "Order 5512");
    sheet->model().selectFile(file("image.bin"));
    const qsizetype logBefore = installerLog().size();
    click(*sheet, "Upload");
    finish();
    EXPECT_EQ(sheet->model().statusMessage(), "Upload failed: A job that was being sent to this printer has not "
                                              "finished: job 2 “Order 5512” of Socket. Try again when it has printed.");
    screenshot(*sheet, "upload-names-the-job-it-waited-for");
    // The log names as paused and restored those that were stopped, not the one that was only let finish its job, nor
    // a keeper that never ran.
    const QString failureLog = installerLog().mid(logBefore);
    // Reads the names that follow the first such heading, up to the end of its line: "Paused
    // queue(s): A, B" gives A and B. A heading that does not occur gives an empty list.
    const auto namedBy = [&](const QString& heading) {
        const qsizetype start = failureLog.indexOf(heading);
        return start < 0 ? QStringList() : failureLog.mid(start + heading.size()).section(u'\n', 0, 0).split(", ");
    };
    // Every queue here belongs to the printer, the one added for the installed printer included,
    // so all but Socket must be named.
    QStringList stopped = cups.names();
    stopped.removeOne("Socket");
    EXPECT_THAT(namedBy("Paused queue(s): "), testing::UnorderedElementsAreArray(stopped));
    EXPECT_THAT(namedBy("Restored queue(s): "), testing::UnorderedElementsAreArray(stopped));
    EXPECT_THAT(failureLog, Not(HasText("until the upload ends")));
    EXPECT_THAT(failureLog, Not(HasText("no longer keeps")));
    EXPECT_EQ(printer.received().count(image), sent);
    // Socket was never stopped, but its default hold had been set, and that must be undone on this
    // road too.
    EXPECT_TRUE(cups.queue("Socket").isEnabled && !cups.queue("Socket").isHoldingNewJobs);
    EXPECT_EQ(cups.queue("Socket").printing, "Socket-2");
    EXPECT_FALSE(FirmwareHold::holdsSerial(services.runtime.paths, serial, clock.now()));
}

TEST_F(FirmwareUploads, TheNetworkIsUsedOnlyWhenTheUserAgreesAndIsVerifiedOverTCP) {
    // The printer is on the network only, so the upload has no USB connection to choose.
    auto& printer = links.network.addPrinter(ip, serial);
    printer.on("ALLCONFIG", "Version: 2.0\r\n");
    open(addNetworkQueue(serial, ip));
    EXPECT_THAT(visibleText(*sheet), HasText("Uploading via Ethernet (10.0.0.1)"));

    click(*sheet, "Upload");
    // Returns with the question open, since the model does not count as busy while it waits for
    // the answer.
    finish();
    EXPECT_TRUE(services.mirrors.openFirmwareUploadUIState.value()->showIPConfirm);
    screenshot(*openDialog(*sheet), "firmware-network-question");
    click(*sheet, "Cancel");
    screenshot(*sheet, "firmware-network");
    EXPECT_THAT(printer.sessions(), IsEmpty());

    click(*sheet, "Upload");
    finish();
    click(*sheet, "Upload over Network");
    // The sheet refuses to close while the upload runs. Once it is done, closing works and also
    // clears the mirrored state.
    EXPECT_FALSE(sheet->close());
    finish();
    EXPECT_EQ(sheet->model().statusMessage(), "Upload complete. Printer rebooted to firmware 2.0 (was (unknown)).");
    EXPECT_TRUE(sheet->close());
    EXPECT_FALSE(services.mirrors.openFirmwareUploadUIState.value());
}

TEST_F(FirmwareUploads, AnUploadBegunForUSBRunsOnceAndNeverFallsBackToTheNetwork) {
    links.bus.plug(serial);
    auto& overTCP = links.network.addPrinter(ip, serial);
    const InstalledPrinter queue = addNetworkQueue(serial, ip);
    open(queue);
    // The second call comes while the first is under way and must do nothing, hence the single
    // "started" line in the log.
    sheet->model().attemptUpload();
    sheet->model().attemptUpload();
    settle();
    EXPECT_FALSE(cups.queue(queue.name).isEnabled);
    // Unplugged only after the queue was paused, so the upload has already settled on USB. The
    // printer still answers at its address, and the upload has to fail all the same.
    links.bus.unplug(serial);

    finish();
    EXPECT_THAT(sheet->model().statusMessage(), HasText("Upload failed: No reachable transport"));
    EXPECT_EQ(installerLog().count("Firmware upload started"), 1);
    EXPECT_THAT(overTCP.sessions(), IsEmpty());
    EXPECT_TRUE(cups.queue(queue.name).isEnabled);
}

TEST_F(FirmwareUploads, QuittingRestoresTheQueuesAndASilentPrinterIsNoSuccess) {
    links.bus.plug(serial).fallSilent();
    const InstalledPrinter queue = addUSBQueue(serial);
    open(queue);
    click(*sheet, "Upload");
    clock.advance(2s);
    EXPECT_FALSE(cups.queue(queue.name).isEnabled);
    installer.queues.cups.tools.cupsenable(queue.name); // As the system does when the printer is back on the bus.
    // The periodic pass finds the queue enabled and stops it again within these two seconds.
    clock.advance(2s);
    EXPECT_FALSE(cups.queue(queue.name).isEnabled);

    // An exit() called before exec() has no effect, so it is queued to run as soon as the event
    // loop starts.
    QTimer::singleShot(0, [] { QCoreApplication::exit(); });
    QCoreApplication::exec();
    EXPECT_TRUE(cups.queue(queue.name).isEnabled);

    // The test process outlives the event loop, so the upload can still run to its end, and
    // without an answer from the printer that end is a failure.
    finish();
    EXPECT_EQ(sheet->model().phase(), FirmwareUploadModel::Phase::failed);
    EXPECT_EQ(installerLog().count("no response yet…"), 8);
    EXPECT_THAT(installerLog(), HasText("The upload failed: Corvane no longer keeps the queues paused."));
    EXPECT_THAT(installerLog(), Not(HasText("The upload succeeded")));
    screenshot(*sheet, "firmware-no-answer");
    // The cursor's rectangle is in viewport coordinates, so a bottom edge beyond the viewport's
    // height would mean that its line is out of sight.
    const auto* lines = sheet->findChild<QPlainTextEdit*>();
    EXPECT_LE(lines->cursorRect().bottom(), lines->viewport()->height())
        << "the long status has pushed the log's verdict out of view";
}

/// A window started from a menu, or in a test host, may have any folder as its own, "/" among them.
TEST_F(FirmwareUploads, TheChooserOpensAtTheUsersFilesWhereverTheWindowWasStarted) {
    links.bus.plug(serial);
    open(addUSBQueue(serial));
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent("/"));
    click(*sheet, "Choose…");
    // The current folder belongs to the whole process, so it goes back before any check that could
    // leave the test early.
    QDir::setCurrent(started);
    const auto* chooser = sheet->findChild<QFileDialog*>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->directory(), QDir::home());
}

TEST_F(FirmwareUploads, AnEmptyOrMissingFileTouchesNoQueue) {
    links.bus.plug(serial);
    open(addUSBQueue(serial), "");
    // Calls the model directly, so that the check does not depend on whether the button can be
    // clicked.
    await(sheet->model().attemptUpload());
    EXPECT_EQ(sheet->model().statusMessage(), "Firmware file is empty.");
    // The file was there when it was selected. It is read when the upload begins, so its absence
    // shows only now.
    QFile::remove(file("image.bin"));
    await(sheet->model().attemptUpload());
    EXPECT_EQ(sheet->model().statusMessage(), "Could not read the firmware file.");
    EXPECT_THAT(tools.commandLines("cupsdisable"), IsEmpty());
}

TEST_F(FirmwareUploads, AQueueThatCannotBePausedIsNamedBeforeTheFirstByteAndThePrinterIsHeldMeanwhile) {
    links.bus.plug(serial).fallSilent(); // So that its verification lasts.
    const InstalledPrinter queue = addUSBQueue(serial);
    tools.on("cupsdisable", "busy", 1);
    open(queue);
    click(*sheet, "Upload");
    ASSERT_TRUE(
        eventually(clock, [&] { return FirmwareHold::holdsSerial(services.runtime.paths, serial, clock.now()); }));
    // Goes past the hold's lifetime in small steps and lets the workers finish after each. One
    // large jump would let the hold expire before a renewal had a chance to run.
    for (Duration waited{}; waited < FirmwareHold::lifetime + 5s; waited += 1s) {
        clock.advance(1s);
        Workers::waitForIdle(1s);
    }
    EXPECT_TRUE(FirmwareHold::holdsSerial(services.runtime.paths, serial, clock.now())) << "renewed while it works";
    finish();

    const QString log = sheet->model().logLines().join(u'\n');
    EXPECT_THAT(log, HasText(compose("⚠️ Could not pause queue(s): {} — a job sent to them now may reach the printer "
                                     "during the upload.",
                                     queue.name)));
    // The warning has to stand before the delivery, while the user can still keep jobs away.
    EXPECT_LT(log.indexOf("Could not pause"), log.indexOf("Bytes delivered"));
    EXPECT_FALSE(FirmwareHold::holdsSerial(services.runtime.paths, serial, clock.now()));
    screenshot(*sheet, "firmware-not-paused");
}

TEST_F(FirmwareUploads, ASecondUploadToAPrinterTakingOneIsRefusedAndLeavesTheFirstAlone) {
    auto& printer = links.bus.plug(serial);
    printer.on("ALLCONFIG", "Version: 2.0\r\n");
    const InstalledPrinter queue = addUSBQueue(serial);
    // The first upload, from another window or another computer's user, has the printer and its queue.
    QueuePause first(installer.queues.cups.tools, platform.printSystem, services.runtime.paths, {.serial = serial});
    ASSERT_TRUE(first.pause(clock.now()).isHeld);
    // The count includes the first upload's own stop, and the refused upload may not add to it.
    const qsizetype disabling = tools.commandLines("cupsdisable").size();

    open(queue);
    click(*sheet, "Upload");
    finish();
    EXPECT_EQ(sheet->model().phase(), FirmwareUploadModel::Phase::failed);
    EXPECT_EQ(sheet->model().statusMessage(),
              "Upload failed: Another upload to this printer is under way. Try again when it has finished.");
    EXPECT_THAT(sheet->model().logLines().join(u'\n'), HasText("❌ Upload failed: Another upload"));
    EXPECT_THAT(printer.sessions(), IsEmpty());
    EXPECT_EQ(tools.commandLines("cupsdisable").size(), disabling);
    EXPECT_THAT(tools.commandLines("cupsenable"), IsEmpty()) << "the first upload's queue stays paused";
    screenshot(*sheet, "firmware-second-upload");
    // Renewed one second before it would end and looked at two seconds later, the hold can only
    // still be there because of the renewal.
    clock.advance(FirmwareHold::lifetime - 1s);
    first.renewHold(clock.now());
    clock.advance(2s);
    EXPECT_TRUE(FirmwareHold::holdsSerial(services.runtime.paths, serial, clock.now())) << "the first renews it";

    EXPECT_THAT(first.restore().left, IsEmpty());
    EXPECT_TRUE(cups.queue(queue.name).isEnabled);
    sheet->model().selectFile(file("image.bin"));
    click(*sheet, "Upload");
    finish();
    EXPECT_EQ(sheet->model().statusMessage(), "Upload complete. Printer rebooted to firmware 2.0 (was (unknown)).");
}

// The values are bytes sent, bytes in all and time taken. 500,000 of 1,759,000 is 28.4%. In 5 s
// that makes 100 KB/s, and the remaining 1,259,000 bytes need 12.59 s, shown as 13 s. A KB is 1000
// bytes, and minutes do not turn into hours: 3725 s is 62 × 60 + 5.
TEST(UploadProgress, SaysHowFarAndHowFast) {
    const UploadProgress progress{500'000, 1'759'000, 5s};
    EXPECT_EQ(progress.percentageText(), "28.4%");
    EXPECT_EQ(progress.byteText(), "500 KB of 1.8 MB");
    EXPECT_EQ(progress.rateText(true), "100 KB/s · ETA 13s");
    EXPECT_EQ(formatSeconds(3725), "62m 5s");
    // With no total there is no percentage, so a dash is shown instead of a division by zero.
    EXPECT_EQ(UploadProgress().percentageText(), "—");
    EXPECT_EQ((UploadProgress{0, 50'000, 0s}).byteText(), "0 KB of 50 KB");
}

}
