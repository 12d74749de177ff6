#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/SharedFiles.h"
#include "engine/TurnRule.h"
#include "engine/fakes/OfflineEngine.h"
#include "link/CrossProcessLock.h"
#include "link/FirmwareHold.h"
#include "link/TCPTransfer.h"
#include "link/USBPrinterLib.h"
#include "sample-label/SampleLabel.h"
#include "sample-label/Writers.h"
#include "share/ShareSettings.h"

#include <QDir>

#include <future>

#include <sys/stat.h>

namespace corvane::test {

namespace {

constexpr char usbSerial[] = "7731R00001U";
constexpr char usbQueue[] = "7731R00001U/usb";
constexpr char lanQueue[] = "7731R00001E/lan";

QByteArray zpl(const QByteArray& text) {
    return "^XA^FD" + text + "^FS^XZ";
}

mode_t modeOf(const QString& file) {
    struct stat status {};
    ::stat(QFile::encodeName(file), &status);
    return status.st_mode & 0777;
}

IppRequest printJob(const QString& queue, const QByteArray& document) {
    return std::move(IppRequest(IPP_OP_PRINT_JOB, queue).document(document));
}

IppRequest about(int job, ipp_op_t operation, const QString& queue = usbQueue) {
    return std::move(IppRequest(operation, queue).integer("job-id", job));
}

IppRequest sendDocument(int job, const QByteArray& document) {
    return std::move(about(job, IPP_OP_SEND_DOCUMENT).boolean("last-document", true).document(document));
}

/// Each job of an answer, as its attributes' names and values: "job-name" to "Parcel".
QList<QMap<QString, QString>> jobsIn(const IppMessage& answer) {
    QList<QMap<QString, QString>> jobs;
    bool startsJob = true;
    for (ipp_attribute_t* attribute = ippFirstAttribute(answer.get()); attribute;
         attribute = ippNextAttribute(answer.get())) {
        if (ippGetName(attribute) == nullptr) // A separator.
            startsJob = true;
        if (ippGetName(attribute) == nullptr || ippGetGroupTag(attribute) != IPP_TAG_JOB)
            continue;
        if (std::exchange(startsJob, false))
            jobs.emplace_back();
        std::array<char, 256> value{};
        ippAttributeString(attribute, value.data(), value.size());
        jobs.last()[ippGetName(attribute)] = value.data();
    }
    return jobs;
}

class JobsTest : public EngineTest {
protected:
    void SetUp() override {
        onLink("10.0.0.5", "00-77-31-0E-00-01");
        writeRegistry(R"([{"serialNumber":"7731R00001E","connectionType":"LAN","ipAddress":"10.0.0.5",
                           "ethernetMAC":"00-77-31-0E-00-01"},
                          {"serialNumber":"7731M00001P","model":"7731M","bluetoothMAC":"00:77:31:0B:00:01"}])");
        start();
    }

    /// The USB printer takes no job to its end until the promise is kept or dropped.
    std::promise<void> stallUSB() {
        std::promise<void> release;
        usb.respondWith([released = release.get_future().share()](const QByteArray&) {
            released.wait();
            return QByteArray();
        });
        return release;
    }

    int stateOf(int job, const QString& queue = usbQueue) {
        return ask(about(job, IPP_OP_GET_JOB_ATTRIBUTES, queue)).integer("job-state").value_or(0);
    }

    ScriptedPrinter& usb = links.bus.plug(usbSerial);
    ScriptedPrinter& lan = links.network.addPrinter("10.0.0.5");
    const QByteArray pdf = sample::ShippingLabel{.inches = {2, 1}}.as(sample::Format::pdf);
};

TEST_F(JobsTest, RendersByTheTicketOfCreateJobAndKeepsAPrivateCopy) {
    const IppMessage created =
        ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue).integer("copies", 5000).keywords("media", {"oe_3x2-label_3x2in"}));
    const int job = created.integer("job-id").value();
    EXPECT_EQ(ask(sendDocument(job, pdf)).integer("job-state"), IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(usb.received().startsWith("\x1b!exit\r\n"));
    EXPECT_THAT(usb.received(), testing::AllOf(HasText("^PW609"), HasText("^PQ999")));

    EXPECT_EQ(ask(sendDocument(job, {})).status(), IPP_STATUS_OK);
    EXPECT_EQ(ask(sendDocument(job, pdf)).status(), IPP_STATUS_ERROR_MULTIPLE_JOBS_NOT_SUPPORTED);
    EXPECT_EQ(usb.received().count("^XZ"), 1);

    const QString copy = paths.logFile("last-job.pdf");
    ASSERT_TRUE(eventually([&] { return Files::read(copy) == pdf; }));
    EXPECT_EQ(modeOf(copy), 0600u);
}

TEST_F(JobsTest, ARefusedDocumentSaysWhyAndNothingIsSent) {
    for (const QByteArray& document : {QByteArray(), QByteArray("hello"), pdf.left(60)}) {
        const IppMessage reply = ask(printJob(usbQueue, document));
        EXPECT_EQ(reply.status(), 0x040A);
        EXPECT_FALSE(reply.text("status-message").value_or("").isEmpty());
        EXPECT_EQ(stateOf(reply.integer("job-id").value()), IPP_JSTATE_ABORTED);
    }
    EXPECT_EQ(ask(printJob(usbQueue, zpl("remote")), anotherComputer()).status(), 0x040A);

    QImage past(8000, 8000, QImage::Format_Mono); // 64 megapixels, past what the engine takes on.
    past.fill(1);
    const IppMessage tooLarge = ask(printJob(usbQueue, sample::writePicture(past, "png")));
    EXPECT_EQ(tooLarge.status(), 0x040A);
    EXPECT_THAT(tooLarge.text("status-message").value_or(""), HasText("PNG picture is too large to print"));
    EXPECT_EQ(usb.received(), "");
}

TEST_F(JobsTest, AStalledPrinterKeepsItsJobsInOrderAndHoldsUpNobodyElse) {
    auto release = stallUSB();
    std::stop_source leaving;
    auto first = begin(printJob(usbQueue, zpl("1")));
    auto slowToRender = begin(printJob(usbQueue, pdf));
    auto cancelled = begin(printJob(usbQueue, zpl("3")));
    auto abandoned = begin(printJob(usbQueue, zpl("4")), {thisComputer().address, leaving.get_token()});
    auto last = begin(printJob("7731r00001u", zpl("5")));

    EXPECT_EQ(ask(printJob(lanQueue, zpl("other"))).status(), IPP_STATUS_OK);
    EXPECT_EQ(lan.received(), zpl("other"));
    EXPECT_EQ(ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, usbQueue)).integer("queued-job-count"), 5);

    EXPECT_EQ(ask(about(3, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_ERROR_NOT_AUTHORIZED);
    EXPECT_EQ(ask(about(3, IPP_OP_CANCEL_JOB)).status(), IPP_STATUS_OK);
    EXPECT_EQ(await(std::move(cancelled)).integer("job-state"), IPP_JSTATE_CANCELED);
    leaving.request_stop();
    EXPECT_EQ(await(std::move(abandoned)).status(), IPP_STATUS_ERROR_BUSY);

    ASSERT_TRUE(eventually([&] { return !usb.sessions().isEmpty(); }));
    // A job under way stops between two labels; this one has only one, which goes whole.
    EXPECT_EQ(ask(about(1, IPP_OP_CANCEL_JOB)).status(), IPP_STATUS_OK);
    release.set_value();
    EXPECT_EQ(await(std::move(last)).status(), IPP_STATUS_OK);
    EXPECT_THAT(usb.sessions(), ElementsAre(zpl("1"), HasText("^GFA"), zpl("5")));
}

TEST_F(JobsTest, WhatPilesUpForOnePrinterIsBounded) {
    auto release = stallUSB();
    const QByteArray large = zpl(QByteArray(TurnRule::Limits().localBytes / 2, 'x'));
    auto first = begin(printJob(usbQueue, zpl("1")));
    auto second = begin(printJob(usbQueue, large));
    EXPECT_EQ(ask(printJob(usbQueue, large)).status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(ask(about(2, IPP_OP_CANCEL_JOB)).status(), IPP_STATUS_OK);
}

TEST_F(JobsTest, BusyLeavesNoTraceSoThatARetryPrintsOnce) {
    const USBError busy{.kind = USBError::Kind::deviceBusy, .isHeldByAnotherProgram = true};
    links.bus.failToOpen(usbSerial, busy, 4);
    const SteadyTime before = clock.steadyNow();
    EXPECT_EQ(ask(printJob(usbQueue, zpl("a"))).status(), 0x0507);
    EXPECT_EQ(clock.steadyNow() - before, 4500ms);
    EXPECT_EQ(ask(about(1, IPP_OP_GET_JOB_ATTRIBUTES)).status(), IPP_STATUS_ERROR_NOT_FOUND);

    links.bus.failToOpen(usbSerial, busy, 7);
    const int job = ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue)).integer("job-id").value();
    EXPECT_EQ(ask(sendDocument(job, zpl("b"))).status(), 0x0507);
    EXPECT_EQ(stateOf(job), IPP_JSTATE_PENDING);
    EXPECT_EQ(ask(sendDocument(job, zpl("b"))).status(), IPP_STATUS_OK);
    EXPECT_EQ(usb.received(), zpl("b"));
}

TEST_F(JobsTest, APrinterTakingNewFirmwareIsBusyForEveryJobWhoeverSendsIt) {
    const FirmwareHold hold(paths, {.serial = usbSerial});
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    EXPECT_EQ(ask(printJob(usbQueue, pdf)).status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(ask(printJob(usbQueue, pdf), anotherComputer()).status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(ask(printJob(lanQueue, zpl("other printer"))).status(), IPP_STATUS_OK) << "only that printer is held";
    EXPECT_EQ(usb.received(), "");

    clock.advance(FirmwareHold::lifetime); // Its uploader has stopped renewing it.
    EXPECT_EQ(ask(printJob(usbQueue, pdf)).status(), IPP_STATUS_OK);
    EXPECT_NE(usb.received(), "");
}

TEST_F(JobsTest, AnUploadThatBeginsOrASenderThatLeavesWhileAJobWaitsForThePrinterKeepsThatJobOut) {
    // The uploader holds the printer's lock from before its image's first byte: a job that waited for that lock looks
    // at the hold again once it has it. A sender that gave up meanwhile would not hear that the job went.
    FastClock fast(10);
    OfflineLinks fastLinks(runtime(fast));
    PrinterSender sender(runtime(fast), fastLinks, platform.network, probeSocket);
    ScriptedPrinter& overUSB = fastLinks.bus.plug(usbSerial);
    ScriptedPrinter& overLAN = fastLinks.network.addPrinter("10.0.0.5");
    const PrinterInfo usbPrinter = fastLinks.usb.makersPrinters().value(0);
    const struct {
        ServedQueue queue;
        QString lock;
        ScriptedPrinter& printer;
    } roads[] = {
        {{{.serial = usbSerial}, EngineTransport::usb(usbPrinter)}, USBPrinterLib::lockKey(usbPrinter), overUSB},
        {{{.serial = "7731R00001E", .ethernetMAC = "00-77-31-0E-00-01"}, EngineTransport::network("10.0.0.5")},
         TCPTransfer::lockKey("10.0.0.5"),
         overLAN},
    };
    for (const bool uploadBegins : {true, false}) {
        for (const auto& road : roads) {
            SCOPED_TRACE(road.queue.key().toStdString() + (uploadBegins ? " upload" : " sender left"));
            auto lock = CrossProcessLock::acquire(runtime(fast), road.lock, 0s);
            ASSERT_TRUE(lock);
            std::stop_source leaving;
            auto outcome = std::async(std::launch::async, [&] {
                return sender.send(LabelJob::raw(zpl("a")), road.queue, "job", BLESpoolWriter::usualWait, {},
                                   leaving.get_token());
            });
            fast.sleepFor(3s); // It found no hold and waits for the lock.
            const FirmwareHold hold(paths, {.serial = road.queue.printer.serial});
            if (uploadBegins)
                ASSERT_EQ(hold.renew(fast.now()), FirmwareHold::Renewal::held);
            else
                leaving.request_stop();
            lock.reset();
            const DeliveryOutcome busy{DeliveryOutcome::Kind::busy,
                                       uploadBegins ? PrinterSender::firmwareHoldReason
                                                    : "The sender left while the job waited for the printer."};
            EXPECT_EQ(outcome.get(), busy);
            EXPECT_EQ(road.printer.received(), "");
            hold.lift();
        }
    }
}

TEST_F(JobsTest, APrinterThatGotNothingIsWorthARetryAndABrokenSendIsAFailure) {
    const auto statusOf = [&](const QString& queue) { return ask(printJob(queue, zpl("some label"))).status(); };
    EXPECT_EQ(statusOf(""), 0x0406);
    EXPECT_EQ(statusOf("7731R99999E/lan"), 0x0507);
    EXPECT_EQ(statusOf("7731R00001E/usb"), 0x0507);

    links.state.markFrozen("10.0.0.5", "Dock", clock.now());
    EXPECT_EQ(statusOf(lanQueue), 0x0507);
    links.state.clearFrozen("10.0.0.5", PrinterLinkState::Announce::no);
    EXPECT_EQ(lan.received(), "");

    // Every client hears that it broke off: CUPS then follows its queue's error policy.
    platform.printSystem.printingJobs.insert(7, {"Labels", "abort-job"});
    const auto fromCups = [&](const QString& queue, const QString& name) {
        return await(begin(printJob(queue, zpl("some label")).keywords("job-name", {name}), thisComputer(), cupsAgent));
    };
    for (const auto& [printer, queue] : {std::pair(&usb, usbQueue), std::pair(&lan, lanQueue)}) {
        printer->breakAfter(5);
        const IppMessage reply = fromCups(queue, "7 - Parcel");
        EXPECT_EQ(reply.status(), 0x040E);
        EXPECT_THAT(reply.text("status-message").value_or(""), HasText("Check whether its labels came out"));
        EXPECT_EQ(stateOf(reply.integer("job-id").value(), queue), IPP_JSTATE_ABORTED);
        EXPECT_EQ(ask(printJob(queue, zpl("some label")).keywords("job-name", {"7 - Parcel"})).status(), 0x040E);
        // CUPS shows the printer's message beside its queue, until the next job has ended.
        const auto message = [&] {
            return ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue)).text("printer-state-message").value_or("");
        };
        EXPECT_THAT(message(), HasText("Check whether its labels came out"));

        // The same CUPS job once more, sent again by a queue that keeps retry-job or restarted by hand: this
        // computer's queue is made to abort it, as it aborted the send that broke off.
        const qsizetype sent = printer->received().size();
        const IppMessage again = fromCups(queue, "7 - Parcel");
        EXPECT_EQ(again.status(), 0x040E);
        for (const char* text : {"status-message", "job-state-message"})
            EXPECT_THAT(
                again.text(text).value_or(""),
                testing::AllOf(HasText("broke off before"), HasText("not sent again"), HasText("Check whether")));
        EXPECT_EQ(stateOf(again.integer("job-id").value(), queue), IPP_JSTATE_ABORTED);
        EXPECT_EQ(printer->received().size(), sent);
        EXPECT_THAT(message(), HasText("Check whether its labels came out"));

        printer->breakAfter(std::nullopt);
        ASSERT_EQ(fromCups(queue, "8 - Parcel").status(), IPP_STATUS_OK); // A new print is a new CUPS job.
        EXPECT_EQ(message(), "");
    }
    clock.sleepFor(std::chrono::days(8)); // Past the week that a stopped queue is waited for.
    EXPECT_EQ(fromCups(lanQueue, "7 - Parcel").status(), IPP_STATUS_OK);

    links.network.remove("10.0.0.5");
    links.bus.unplug(usbSerial);
    EXPECT_EQ(statusOf(lanQueue), 0x0507);
    EXPECT_EQ(statusOf(usbQueue), 0x0507);

    // Nobody took it from the spool.
    const IppMessage unanswered = ask(printJob("7731M00001P/bt", zpl("a")));
    EXPECT_EQ(unanswered.status(), 0x0507);
    EXPECT_EQ(unanswered.text("status-message"), "timed out waiting for the Bluetooth agent (is Corvane running?)");
    EXPECT_THAT(SharedFiles::list(paths.spool, ""), IsEmpty());
}

TEST_F(JobsTest, ABrokenJobIsRefusedOnWhicheverTransportOfItsPrinterItComesBack) {
    // A queue whose address names no transport reaches the printer's first; once that is gone, its next.
    ScriptedPrinter& overUSB = links.bus.plug("7731R00001E");
    tick(2);
    const auto fromCups = [&](const QString& name) {
        return await(
            begin(printJob("7731R00001E", zpl("some label")).keywords("job-name", {name}), thisComputer(), cupsAgent));
    };
    overUSB.breakAfter(5);
    ASSERT_EQ(fromCups("9 - Parcel").status(), 0x040E);
    ASSERT_NE(overUSB.received(), "");

    links.bus.unplug("7731R00001E");
    tick(4);
    EXPECT_EQ(fromCups("9 - Parcel").status(), 0x040E);
    EXPECT_EQ(lan.received(), "");
    ASSERT_EQ(fromCups("10 - Parcel").status(), IPP_STATUS_OK);
    EXPECT_NE(lan.received(), "");
}

TEST_F(JobsTest, StoppingWaitsForWhatTheRelaySendsAndStartsNothingNew) {
    auto release = stallUSB();
    auto relayed = server.answer({.method = "POST",
                                  .path = "/vel/v1/printers/7731R00001U/usb/action",
                                  .body = R"({"action":"calibrate"})",
                                  .client = thisComputer()});
    ASSERT_TRUE(eventually([&] { return !usb.sessions().isEmpty(); }));

    auto finished = server.finish();
    EXPECT_EQ(ask(printJob(lanQueue, zpl("late"))).status(), IPP_STATUS_ERROR_BUSY);
    // CUPS will send it again, so no engine may print it from what this one kept.
    EXPECT_EQ(await(begin(printJob(lanQueue, zpl("late")), thisComputer(), cupsAgent)).status(), IPP_STATUS_ERROR_BUSY);
    EXPECT_THAT(QDir(paths.supportFile("engine-jobs")).entryList(QDir::Files), IsEmpty());
    EXPECT_EQ(lan.received(), "");
    const Deadline aWhile(clock, 500ms);
    ASSERT_TRUE(eventually([&] { return clock.advanceToNextTimer() && aWhile.hasPassed(); }));
    EXPECT_FALSE(finished.isReady());

    release.set_value();
    EXPECT_EQ(await(std::move(relayed)).value().status, 200);
    clock.advance(1s);
    EXPECT_TRUE(finished.isReady());
}

TEST_F(JobsTest, StoppingWithdrawsAJobThatStillWaitsInTheSpool) {
    FastClock fast(20);
    OfflineLinks fastLinks(runtime(fast));
    PrinterSender sender(runtime(fast), fastLinks, platform.network, probeSocket);
    const ServedQueue queue{{.serial = "7731M00001P"}, EngineTransport::bluetooth("00:77:31:0B:00:01")};
    auto outcome = std::async(std::launch::async, [&] { return sender.send(LabelJob::raw(zpl("a")), queue, "job"); });
    ASSERT_TRUE(eventually([&] { return !SharedFiles::list(paths.spool, ".job").isEmpty(); }));

    auto finished = sender.finish();
    ASSERT_TRUE(eventually([&] { return finished.isReady(); }));
    EXPECT_EQ(outcome.get(), (DeliveryOutcome{DeliveryOutcome::Kind::busy, "The print engine is stopping."}));
    EXPECT_THAT(SharedFiles::list(paths.spool, ".job"), IsEmpty());
}

TEST_F(JobsTest, AJobThatTheSpoolHasTakenIsAwaitedPastTheUsualTimeAndThenSaidToBeStillOnItsWay) {
    FastClock fast(100);
    OfflineLinks fastLinks(runtime(fast));
    PrinterSender sender(runtime(fast), fastLinks, platform.network, probeSocket);
    const ServedQueue queue{{.serial = "7731M00001P"}, EngineTransport::bluetooth("00:77:31:0B:00:01")};
    const auto send = [&] {
        return std::async(std::launch::async, [&] { return sender.send(LabelJob::raw(zpl("a")), queue, "job"); });
    };
    // As a consumer does when it begins a job.
    const auto claim = [&] {
        EXPECT_TRUE(eventually([&] { return !SharedFiles::list(paths.spool, ".job").isEmpty(); }));
        const QString stem = paths.spool + u'/' + SharedFiles::list(paths.spool, ".job").value(0).chopped(4);
        EXPECT_TRUE(SharedFiles::rename(stem + ".job", stem + ".proc"));
        return stem;
    };

    auto answered = send();
    const QString stem = claim();
    fast.sleepFor(BLESpoolWriter::usualTimeout + 10s);
    SharedFiles::remove(stem + ".proc");
    ASSERT_TRUE(SharedFiles::publish(stem + ".done", stem + ".aside", "OK\n"));
    EXPECT_EQ(answered.get(), DeliveryOutcome{});

    auto unanswered = send();
    claim();
    EXPECT_EQ(unanswered.get(),
              (DeliveryOutcome{DeliveryOutcome::Kind::stillSending,
                               "The Bluetooth print spool is still sending this job — check whether the label came "
                               "out before you print again."}));
}

TEST_F(JobsTest, AJobFromCupsIsKeptOnDiskUntilItIsSentAndTheNextEngineTakesItUp) {
    const QString folder = paths.supportFile("engine-jobs");
    const auto kept = [&] { return QDir(folder).entryList({"*.job", "*.taken?"}, QDir::Files); };
    auto release = stallUSB();
    auto beingSent = begin(printJob(usbQueue, zpl("1")), thisComputer(), cupsAgent);
    ASSERT_TRUE(eventually([&] { return !usb.sessions().isEmpty(); }));
    auto fromCups = begin(printJob(usbQueue, zpl("2")), thisComputer(), cupsAgent);
    auto fromAnother = begin(printJob(usbQueue, zpl("3")));

    // What an engine that is killed now leaves behind.
    QByteArray record;
    ASSERT_TRUE(eventually([&] {
        return kept().size() == 1 && (record = Files::read(folder + u'/' + kept().first()).value()).endsWith(zpl("2"));
    }));
    const QString name = kept().first();
    EXPECT_EQ(modeOf(folder + u'/' + name), 0600u);

    release.set_value();
    for (auto* answer : {&beingSent, &fromCups, &fromAnother})
        EXPECT_EQ(await(std::move(*answer)).status(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return kept().isEmpty(); }));

    writeFile(folder + u'/' + name, record);
    PrintEngineServer next(runtime(), platform.facilities(), links, probeSocket);
    next.startServing();
    settle();
    tick();
    EXPECT_TRUE(eventually([&] { return usb.sessions().count(zpl("2")) == 2 && kept().isEmpty(); }));
    EXPECT_THAT(log.text(), HasText("taken up again — the engine stopped before it was sent"));
    settle();
    EXPECT_EQ(usb.sessions().count(zpl("2")), 2);
}

TEST_F(JobsTest, OnlyKeptJobsThatMakeSenseAreTakenUpAndEachAFewTimesAtMostAndWithinTenMinutesOfArrival) {
    const QString folder = paths.supportFile("engine-jobs");
    const auto idAt = [&](Duration ago, const char* name) {
        const WallTime then = clock.now() - ago;
        return QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(then.time_since_epoch()).count())
                   .rightJustified(15, u'0') +
               u'-' + name;
    };
    const auto record = [](const QString& queue, const QByteArray& label) {
        const IppRequest request = printJob(queue, zpl(label));
        return HeldJobs::encode(
            {.path = request.path(), .client = QHostAddress(QHostAddress::LocalHost), .body = request.body()});
    };
    const QString away = idAt(5min, "away");
    const QString cancelled = idAt(1min, "cancelled");
    writeFile(folder + u'/' + idAt(1min, "header") + ".job", "no header");
    writeFile(folder + u'/' + idAt(1min, "body") + ".job",
              R"({"client":"127.0.0.1","path":"/ipp/print/7731R00001U/usb"})"
              "\nnot IPP");
    writeFile(folder + u'/' + idAt(11min, "old") + ".job", record(usbQueue, "old"));
    writeFile(folder + u'/' + idAt(1min, "again") + ".taken3", record(usbQueue, "again"));
    writeFile(folder + u'/' + idAt(1min, "twice") + ".taken2", record(usbQueue, "twice"));
    writeFile(folder + u'/' + idAt(1min, "unfinished") + ".job.1a2b3c4d.tmp", record(usbQueue, "unfinished"));
    writeFile(folder + u'/' + away + ".job", record("7731R00009U/usb", "away"));
    writeFile(folder + u'/' + cancelled + ".job", record("7731R00009U/usb", "cancelled"));

    PrintEngineServer next(runtime(), platform.facilities(), links, probeSocket);
    next.startServing();
    const auto files = [&] { return QDir(folder).entryList(QDir::Files); };
    ASSERT_TRUE(eventually([&] { return files() == QStringList{away + ".taken1", cancelled + ".taken1"}; }));

    // Cancelled while it waits for its printer, it stays cancelled.
    IppRequest cancel(IPP_OP_CANCEL_JOB, "7731R00009U/usb");
    cancel.integer("job-id", 2);
    const auto answer =
        await(next.answer({.method = "POST", .path = cancel.path(), .body = cancel.body(), .client = thisComputer()}));
    EXPECT_EQ(IppMessage::decode(answer.value().body).value().message.status(), IPP_STATUS_OK);
    clock.advance(5s);
    EXPECT_EQ(files(), QStringList{away + ".taken1"});

    clock.advance(5min - 10s);
    EXPECT_EQ(files(), QStringList{away + ".taken1"});
    clock.advance(10s);
    EXPECT_TRUE(eventually([&] { return files().isEmpty(); }));
    EXPECT_THAT(log.text(), HasText("not printed — its printer did not come back"));
    EXPECT_EQ(usb.received(), zpl("twice"));
}

TEST_F(JobsTest, WithSharingOffAnotherComputerIsRefusedWhateverItAsks) {
    ASSERT_TRUE(ShareSettingsStore(paths).save({.print = false}, usbQueue));
    for (const char* queue : {usbQueue, usbSerial, "7731r00001u/usb", "7731R00001U/nonsense"}) {
        for (const ipp_op_t operation : {IPP_OP_PRINT_JOB, IPP_OP_GET_JOBS, IPP_OP_PAUSE_PRINTER})
            EXPECT_EQ(ask(IppRequest(operation, queue).document(pdf), anotherComputer()).status(), 0x0406) << queue;
    }
    EXPECT_THAT(log.text(), HasText("IPP from another computer for 7731R00001U/usb refused — Print Share is off"));
    EXPECT_EQ(usb.received(), "");

    EXPECT_EQ(ask(printJob(lanQueue, pdf), anotherComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(ask(printJob(usbQueue, pdf)).status(), IPP_STATUS_OK);
}

TEST_F(JobsTest, AnotherComputerSeesOnlyOfItsOwnJobsWhatTheyAreCalledAndWhoSentThem) {
    const auto create = [&](const char* name, const char* user, const HttpClient& from) {
        const IppRequest request = std::move(IppRequest(IPP_OP_CREATE_JOB, usbQueue)
                                                 .keywords("job-name", {name})
                                                 .keywords("requesting-user-name", {user}));
        return ask(request, from).integer("job-id").value();
    };
    const int payroll = create("Payroll-March", "alice", thisComputer());
    const int parcel = create("Parcel-1234", "bob", anotherComputer());
    const HttpClient thirdComputer{.address = QHostAddress("192.168.1.30")};
    const int invoice = create("Invoice-77", "carol", thirdComputer);
    const auto jobs = [&](const HttpClient& from, const QString& user = {}) {
        IppRequest request(IPP_OP_GET_JOBS, usbQueue);
        request.keywords("which-jobs", {"all"}).keywords("requested-attributes", {"all"});
        if (!user.isEmpty())
            request.boolean("my-jobs", true).keywords("requesting-user-name", {user});
        return jobsIn(ask(request, from));
    };
    const auto job = [&](int id, const HttpClient& from) {
        return jobsIn(ask(about(id, IPP_OP_GET_JOB_ATTRIBUTES).keywords("requested-attributes", {"all"}), from));
    };
    // Each job as its id, its state, its name and its user.
    const auto namesIn = [](const QList<QMap<QString, QString>>& found) {
        QStringList names;
        for (const auto& each : found)
            names << compose("{} {} {} {}", each.value("job-id"), each.value("job-state"), each.value("job-name", "-"),
                             each.value("job-originating-user-name", "-"));
        return names;
    };
    EXPECT_THAT(namesIn(jobs(thisComputer())), ElementsAre(compose("{} pending Payroll-March alice", payroll),
                                                           compose("{} pending Parcel-1234 bob", parcel),
                                                           compose("{} pending Invoice-77 carol", invoice)));
    EXPECT_THAT(namesIn(jobs(anotherComputer())),
                ElementsAre(compose("{} pending - -", payroll), compose("{} pending Parcel-1234 bob", parcel),
                            compose("{} pending - -", invoice)));
    EXPECT_THAT(namesIn(job(invoice, anotherComputer())), ElementsAre(compose("{} pending - -", invoice)));
    EXPECT_THAT(namesIn(job(invoice, thirdComputer)), ElementsAre(compose("{} pending Invoice-77 carol", invoice)));
    EXPECT_THAT(namesIn(job(payroll, anotherComputer())), ElementsAre(compose("{} pending - -", payroll)));
    EXPECT_THAT(namesIn(job(parcel, anotherComputer())), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));
    EXPECT_THAT(namesIn(job(parcel, thisComputer())), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));

    // Nor can it find out by asking for a user's own jobs.
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "alice")), IsEmpty());
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "carol")), IsEmpty());
    EXPECT_THAT(namesIn(jobs(anotherComputer(), "bob")), ElementsAre(compose("{} pending Parcel-1234 bob", parcel)));
    EXPECT_THAT(namesIn(jobs(thisComputer(), "alice")),
                ElementsAre(compose("{} pending Payroll-March alice", payroll)));

    // What it may change is as before: its own and other computers' jobs.
    EXPECT_EQ(ask(about(payroll, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_ERROR_NOT_AUTHORIZED);
    EXPECT_EQ(ask(about(parcel, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(ask(about(invoice, IPP_OP_CANCEL_JOB), anotherComputer()).status(), IPP_STATUS_OK);
}

TEST_F(JobsTest, TheHistoryIsBoundedAndParkedJobsExpire) {
    for (int made = 0; made <= JobHistory::maxEnded; ++made)
        ask(about(ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue)).integer("job-id").value(), IPP_OP_CANCEL_JOB));
    EXPECT_EQ(stateOf(1), 0);
    EXPECT_EQ(stateOf(2), IPP_JSTATE_CANCELED);

    const int parked = ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue)).integer("job-id").value();
    EXPECT_EQ(stateOf(parked, lanQueue), 0);
    clock.sleepFor(JobHistory::parkingTime);
    EXPECT_EQ(ask(sendDocument(parked, pdf)).status(), IPP_STATUS_ERROR_NOT_POSSIBLE);
    EXPECT_EQ(stateOf(parked), IPP_JSTATE_ABORTED);
}

TEST_F(JobsTest, AnotherComputersEndedJobsMakeRoomBeforeThisComputers) {
    const auto ended = [&](const HttpClient& from) {
        const int job = ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue), from).integer("job-id").value();
        EXPECT_EQ(ask(about(job, IPP_OP_CANCEL_JOB), from).status(), IPP_STATUS_OK);
        return job;
    };
    const int theirs = ended(anotherComputer());
    const int own = ended(thisComputer());
    for (int made = 0; made < JobHistory::maxEnded; ++made)
        ended(anotherComputer());
    EXPECT_EQ(stateOf(own), IPP_JSTATE_CANCELED);
    EXPECT_EQ(stateOf(theirs), 0);
    const IppMessage listed = ask(IppRequest(IPP_OP_GET_JOBS, usbQueue).keywords("which-jobs", {"completed"}));
    EXPECT_EQ(jobsIn(listed).size(), JobHistory::maxEnded);
}

TEST_F(JobsTest, EachComputerHasItsOwnRoomForJobsThatWaitForTheirDocuments) {
    const auto create = [&](const HttpClient& from) { return ask(IppRequest(IPP_OP_CREATE_JOB, usbQueue), from); };
    const auto fill = [&](const HttpClient& from, qsizetype count) {
        for (qsizetype made = 0; made < count; ++made)
            ASSERT_EQ(create(from).status(), IPP_STATUS_OK);
    };
    const auto computer = [](int number) {
        return HttpClient{.address = QHostAddress(compose("192.168.1.{}", number))};
    };

    const int first = create(thisComputer()).integer("job-id").value();
    fill(thisComputer(), JobHistory::maxParkedPerComputer - 1);
    // Other computers can have their own, each as many as this one, and all of them together a few times that.
    for (int number = 1; number * JobHistory::maxParkedPerComputer <= JobHistory::maxParkedOfOthers; ++number)
        fill(computer(number), JobHistory::maxParkedPerComputer);
    for (const HttpClient& full : {thisComputer(), computer(1), computer(99)}) {
        const IppMessage refused = create(full);
        EXPECT_EQ(refused.status(), IPP_STATUS_ERROR_BUSY) << full.address.toString().toStdString();
        EXPECT_EQ(refused.text("status-message"), "Too many jobs are waiting for their documents.");
    }
    EXPECT_EQ(ask(sendDocument(first, pdf)).status(), IPP_STATUS_OK);
    EXPECT_EQ(create(thisComputer()).status(), IPP_STATUS_OK);
    EXPECT_EQ(create(computer(1)).status(), IPP_STATUS_ERROR_BUSY);

    // Jobs of this computer at any of its loopback addresses are one computer's.
    EXPECT_EQ(create({.address = QHostAddress(QHostAddress::LocalHostIPv6)}).status(), IPP_STATUS_ERROR_BUSY);
    clock.sleepFor(JobHistory::parkingTime);
    EXPECT_EQ(create(computer(1)).status(), IPP_STATUS_OK);
}
}

}
