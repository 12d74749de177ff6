// The road of one job from its request to its printer: its turn, its rendering, its send, and what its client hears
// when the printer took all, some or none of it.
#include "engine/JobsTest.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/SharedFiles.h"
#include "engine/TurnRule.h"
#include "link/CrossProcessLock.h"
#include "link/FirmwareHold.h"
#include "link/TCPTransfer.h"
#include "link/USBPrinterLib.h"

namespace corvane::test {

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
    // Where its queue cannot be made to abort it, it is refused as a document that cannot be printed: CUPS cancels
    // it, rather than send it again whole.
    platform.printSystem.printingJobs.remove(7);
    EXPECT_EQ(fromCups(lanQueue, "7 - Parcel").status(), 0x040A);
    platform.printSystem.printingJobs.insert(7, {"Labels", "abort-job"});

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
    clock.advance(3s); // The engine's reasons go beside CUPS's jobs.
}

TEST_F(JobsTest, ABrokenJobIsRefusedOnWhicheverTransportOfItsPrinterItComesBack) {
    // A queue whose address names no transport reaches the printer's first; once that is gone, its next.
    ScriptedPrinter& overUSB = links.bus.plug("7731R00001E");
    tick(2);
    const auto fromCups = [&](const QString& name) {
        return await(
            begin(printJob("7731R00001E", zpl("some label")).keywords("job-name", {name}), thisComputer(), cupsAgent));
    };
    platform.printSystem.printingJobs.insert(9, {"Labels", "abort-job"});
    overUSB.breakAfter(5);
    ASSERT_EQ(fromCups("9 - Parcel").status(), 0x040E);
    ASSERT_NE(overUSB.received(), "");

    links.bus.unplug("7731R00001E");
    tick(4);
    EXPECT_EQ(fromCups("9 - Parcel").status(), 0x040E);
    EXPECT_EQ(lan.received(), "");
    ASSERT_EQ(fromCups("10 - Parcel").status(), IPP_STATUS_OK);
    EXPECT_NE(lan.received(), "");
    clock.advance(3s); // The engine's reasons go beside CUPS's jobs.
}

TEST_F(JobsTest, ABrokenJobIsKnownByItsPrinterAndByCupsOwnIdentityOfIt) {
    // The printer on USB and on the network, each with a queue of its own, as CUPS's queues name them.
    ScriptedPrinter& overUSB = links.bus.plug("7731R00001E");
    tick(2);
    const auto fromCups = [&](const QString& queue, const QString& name) {
        return await(begin(printJob(queue, zpl("some label")).keywords("job-name", {name}), thisComputer(), cupsAgent));
    };
    const auto cupsHas = [&](int job, const QString& uuid) {
        platform.printSystem.schedulerJobs.insert(
            job,
            {.uuid = uuid, .createdAt = 1'798'590'701, .queue = "Labels", .state = SchedulerJob::State::processing});
    };
    platform.printSystem.printingJobs.insert(9, {"Labels", "abort-job"});
    cupsHas(9, "urn:uuid:5f0c2a1e-7b3d-4c9a-8e21-0d6f4b3a2c10");
    overUSB.breakAfter(5);
    ASSERT_EQ(fromCups("7731R00001E/usb", "9 - Parcel").status(), 0x040E);
    ASSERT_NE(overUSB.received(), "");

    // Moved to the queue of the printer's other transport, it is the same job on the same printer.
    EXPECT_EQ(fromCups("7731R00001E/lan", "9 - Parcel").status(), 0x040E);
    EXPECT_EQ(lan.received(), "");

    // CUPS counts its jobs anew within the same second: its new job of that number, title and user is told apart by
    // its uuid alone.
    cupsHas(9, "urn:uuid:c2e81f4d-0a6b-4d7e-9f35-b1a0c9d8e7f6");
    EXPECT_EQ(fromCups("7731R00001E/lan", "9 - Parcel").status(), IPP_STATUS_OK);
    EXPECT_NE(lan.received(), "");
    clock.advance(3s); // The engine's reasons go beside CUPS's jobs.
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

    // Taken late, as behind others that the spool was sending, a while before the usual wait for its claim is up.
    auto answered = send();
    ASSERT_TRUE(eventually([&] { return !SharedFiles::list(paths.spool, ".job").isEmpty(); }));
    fast.sleepFor(BLESpoolWriter::usualTimeout - 40s);
    const QString stem = claim();
    fast.sleepFor(50s);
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

TEST_F(JobsTest, WhileAJobWaitsThePrinterSaysWhyAndOnlyAPrinterOutOfReachIsOffline) {
    const auto state = [&](const QString& queue) {
        const IppMessage answer = ask(IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue));
        return std::tuple(answer.status(), answer.texts("printer-state-reasons").join(u','),
                          answer.text("printer-state-message").value_or(""));
    };
    ASSERT_EQ(ask(printJob(usbQueue, zpl("first"))).status(), IPP_STATUS_OK);
    EXPECT_EQ(state(usbQueue), std::tuple(IPP_STATUS_OK, QString("none"), QString()));

    struct Road {
        const char* what;
        std::function<void()> keepAway;
        QString queue;
        QString reasons;
        QString message;
    };
    const FirmwareHold hold(paths, {.serial = usbSerial});
    const Road roads[] = {
        {"an upload holds it", [&] { ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held); }, usbQueue,
         "none", FirmwareHold::jobsWait},
        {"its address does not answer", [&] { links.state.markFrozen("10.0.0.5", "Dock", clock.now()); }, lanQueue,
         "offline-report", TCPTransfer::frozenText("10.0.0.5")},
        {"nobody takes it from the spool", [] {}, "7731M00001P/bt", "offline-report",
         "timed out waiting for the Bluetooth agent (is Corvane running?)"},
        // Once the engine no longer serves it, as it was last served.
        {"its cable is out",
         [&] {
             hold.lift();
             links.bus.unplug(usbSerial);
             tick(4);
         },
         usbQueue, "offline-report", "The printer is not connected right now."},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        road.keepAway();
        EXPECT_EQ(ask(printJob(road.queue, zpl("waits"))).status(), IPP_STATUS_ERROR_BUSY);
        EXPECT_EQ(state(road.queue), std::tuple(IPP_STATUS_OK, road.reasons, road.message));
    }
    // Of a printer that it has never served, the engine knows nothing to describe.
    EXPECT_EQ(std::get<0>(state("7731R99999E/lan")), IPP_STATUS_ERROR_BUSY);
    EXPECT_EQ(usb.received(), zpl("first"));
    clock.advance(3s);
}

}
