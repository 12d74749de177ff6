// Jobs when the engine stops and the next one starts: what is under way is awaited or withdrawn, and a job from CUPS
// that the engine kept on disk and had not begun to send is printed by the next engine.
#include "core/Files.h"
#include "core/SharedFiles.h"
#include "engine/JobsTest.h"

#include <QDir>

namespace corvane::test {

namespace {

/// What an engine that was killed while it sent CUPS's job 3, "Parcel", a minute ago leaves behind.
void leaveCutShortJob(const OfflineEngine& engine) {
    IppRequest cut = printJob(usbQueue, zpl("cut"));
    cut.keywords("job-name", {"3 - Parcel"});
    const QString id = QString::number(std::chrono::duration_cast<std::chrono::milliseconds>(
                                           (engine.clock.now() - 1min).time_since_epoch())
                                           .count())
                           .rightJustified(15, u'0') +
                       "-cut";
    writeFile(
        engine.paths.supportFile("engine-jobs") + u'/' + id + ".sent",
        HeldJobs::encode({.path = cut.path(), .client = QHostAddress(QHostAddress::LocalHost), .body = cut.body()}));
}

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

TEST_F(JobsTest, APrinterThatAKilledEngineWasSendingToIsFirstSentTheEndOfAPictureThatItMayAwait) {
    // What an engine leaves that was killed while it sent: the printer may have the header of a label's picture and
    // take its rest from the next job's first bytes.
    leaveCutShortJob(*this);

    PrintEngineServer next(runtime(), platform.facilities(), links, probeSocket);
    next.startServing();
    ASSERT_TRUE(eventually([&] { return log.text().contains("it may have been cut short"); }));
    const auto print = [&](const QByteArray& label) {
        const IppRequest request = printJob(usbQueue, zpl(label));
        const auto answer = await(
            next.answer({.method = "POST", .path = request.path(), .body = request.body(), .client = thisComputer()}));
        return IppMessage::decode(answer.value().body).value().message.status();
    };
    ASSERT_EQ(print("next"), IPP_STATUS_OK);
    ASSERT_EQ(print("after"), IPP_STATUS_OK);
    EXPECT_EQ(usb.received().count(zpl("cut")), 0) << "it is not sent again";

    // Blank bytes for the largest picture of the printer's sizes, a label of 4 x 6 inches at least, and then the reset
    // of the parser; only once.
    const QByteArrayList sessions = usb.sessions();
    ASSERT_EQ(sessions.size(), 2);
    const qsizetype blank = sessions[0].indexOf("\r\n\x1b!exit\r\n");
    EXPECT_GE(blank, (812 / 8) * 1218);
    EXPECT_EQ(sessions[0].first(std::max<qsizetype>(blank, 0)), QByteArray(std::max<qsizetype>(blank, 0), '\xff'));
    EXPECT_TRUE(sessions[0].endsWith(zpl("next")));
    EXPECT_EQ(sessions[1], zpl("after"));
}

// CUPS's backend gives up on the killed engine's answer some seconds after, and only then may its job be ended; one
// that CUPS still shows under way a minute after is left to CUPS.
TEST_F(JobsTest, AKilledEnginesJobThatCupsStillSendsIsAwaitedForAMinuteAndThenLeftToCups) {
    leaveCutShortJob(*this);
    platform.printSystem.schedulerJobs.insert(3, {.createdAt = qint64(toUnixSeconds(clock.now() - 2min)),
                                                  .title = "Parcel",
                                                  .queue = "Labels",
                                                  .state = SchedulerJob::State::processing});
    const SteadyTime started = clock.steadyNow();
    PrintEngineServer next(runtime(), platform.facilities(), links, probeSocket);
    next.startServing();
    ASSERT_TRUE(eventually(clock, [&] { return log.text().contains("still under way a minute after"); }));
    EXPECT_GE(clock.steadyNow() - started, 60s);
    EXPECT_LE(clock.steadyNow() - started, 64s);
    const int looks = platform.printSystem.looksAt(3);
    EXPECT_GE(looks, 20) << "asked again and again meanwhile";

    clock.advance(10min);
    settle();
    EXPECT_EQ(platform.printSystem.looksAt(3), looks) << "and no more after";
    EXPECT_THAT(platform.printSystem.abortTries, IsEmpty());
}
}
