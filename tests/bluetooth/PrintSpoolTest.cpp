/*
 * Runs the print spool on a real folder with fake printers and the test's clock. A job's files
 * tell its state: `.job` waits, `.proc` is claimed, `.sending` marks that bytes may be going out,
 * and `.done` holds the answer for the writer. A claim also holds a lock that ends with its
 * consumer, so another consumer can tell a job in hand from an orphan. Most tests lay files out
 * first, start the spool as agent or gui, and then read the answers and what the printers
 * received. Together they check that a job is not printed twice when a label may already have come
 * out.
 */
#include "bluetooth/BluetoothPrintHealth.h"
#include "bluetooth/fakes/OfflineBluetooth.h"
#include "core/Compose.h"
#include "core/Files.h"
#include "core/SharedFiles.h"
#include "kit/Sandbox.h"
#include "link/BLESpoolJob.h"
#include "link/BLESpoolWriter.h"
#include "link/FirmwareHold.h"
#include "platform/PowerEvents.h"

#include <sys/stat.h>
#include <unistd.h>

namespace corvane::test {

namespace {

using Role = BLEPrintSpool::Role;

// The payload follows the header's last line directly, so tests append it to these.
const QByteArray forBLE = "MAC=dc-0d-30-00-00-01\n";
const QByteArray forClassic = "MAC=00-11-22-33-44-55\nMODEL=7731M\n";

class PrintSpool : public SandboxTest {
protected:
    [[nodiscard]] QString inSpool(const QString& name) const { return paths.spool + u'/' + name; }

    // Sets the file's time by the test's clock: the file system would stamp the real time, and the
    // job's age would be meaningless to the spool.
    void put(const QString& name, const QByteArray& content, Duration age = {}) {
        writeFile(inSpool(name), content);
        setModificationTime(inSpool(name), clock.now() - age);
    }

    // Runs the clock until the answer is there. By then the claim and the sending mark must be
    // gone, so each test that reads an answer also checks that nothing is left behind.
    QByteArray answerTo(const QString& id) {
        EXPECT_TRUE(eventually(clock, [&] { return QFile::exists(inSpool(id + ".done")); })) << id;
        EXPECT_FALSE(QFile::exists(inSpool(id + ".proc")));
        EXPECT_FALSE(QFile::exists(inSpool(id + ".sending")));
        return readFile(inSpool(id + ".done"));
    }

    bool isAnswered(const QString& id) const { return QFile::exists(inSpool(id + ".done")); }
    bool isWaiting(const QString& id) const { return QFile::exists(inSpool(id + ".job")); }

    /// Claimed by a consumer that stopped before it answered: its lock has gone with it.
    void leaveOrphan(const QString& id, const QByteArray& content, Duration age = {}) {
        put(id + ".job", content, age);
        // The claim returned is a temporary: it ends with this statement and frees the lock, while
        // the `.proc` file stays.
        EXPECT_TRUE(SpoolFolder(paths.spool).claim(id)) << id;
    }

    OfflineBluetooth bluetooth{runtime()};
    BLEPrintSpool& spool = bluetooth.services.spool;
    // The first device of the fake, which some tests reach as `devices.front()`; it has to stay
    // valid when they add another.
    FakeBLEDevice& printer = bluetooth.central.addPrinter("DC:0D:30:00:00:01");
};

}

TEST_F(PrintSpool, JobsPrintInNameOrderAndBrokenOnesHoldNobodyUp) {
    // Written before "7-a" but printed after it: the names decide the order, and digits sort
    // before letters.
    put("engine-1.job", forBLE + "second");
    put("7-a.job", forBLE + "first");
    put("1-empty.job", "");
    put("2-anonymous.job", "PRINT 1\n");
    put("3-bare.job", forBLE);
    put("4-blocked.job", forBLE + "never");
    // A folder under the claim's name keeps this job from being claimed; the jobs after it must
    // still print.
    QDir().mkpath(inSpool("4-blocked.proc"));
    spool.start(Role::agent);

    EXPECT_EQ(answerTo("engine-1"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nfirst\x1b!exit\r\nsecond");
    EXPECT_EQ(answerTo("2-anonymous"), "ERR Missing MAC header or empty payload.\n");
    EXPECT_EQ(answerTo("3-bare"), "ERR Missing MAC header or empty payload.\n");
    // An empty job is removed without an answer, unlike one that has a header but no payload.
    EXPECT_THAT(QDir(paths.spool).entryList({"1-*"}), IsEmpty());
}

TEST_F(PrintSpool, AJobForAPrinterTakingNewFirmwareWaitsEvenOneWhoseConsumerStoppedAndOthersGoPastIt) {
    const FirmwareHold hold(paths, {.serial = "7731M00001P", .bluetoothMac = "DC:0D:30:00:00:01"});
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    FakeBLEDevice& other = bluetooth.central.addPrinter("DC:0D:30:00:00:02");
    // An orphan is normally resumed first; the hold has to stop that road as well as the claiming
    // of new jobs.
    leaveOrphan("0-orphan", forBLE + "resumed after the upload\n");
    put("1-held.job", forBLE + "after the upload");
    put("2-other.job", "MAC=dc-0d-30-00-00-02\nother");
    spool.start(Role::agent);

    // Its name sorts last, so its answer shows that the two jobs held back do not block the queue.
    EXPECT_EQ(answerTo("2-other"), "OK\n");
    EXPECT_EQ(other.received(), "\x1b!exit\r\nother");
    clock.advance(5s);
    EXPECT_TRUE(isWaiting("1-held"));
    EXPECT_TRUE(QFile::exists(inSpool("0-orphan.proc")));
    EXPECT_FALSE(QFile::exists(inSpool("0-orphan.done")));
    EXPECT_EQ(printer.received(), "");

    hold.lift();
    EXPECT_EQ(answerTo("0-orphan"), "OK\n");
    EXPECT_EQ(answerTo("1-held"), "OK\n");
    // Once the hold is lifted the orphan goes before the job that was still waiting.
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nresumed after the upload\n\x1b!exit\r\nafter the upload");
}

TEST_F(PrintSpool, PlantedLinksAndPipesAreNeitherReadNorWrittenThrough) {
    // A sound job in itself: if the spool followed the link `a.job`, "private" would be printed.
    writeFile(file("victim"), forBLE + "private");
    const auto before = Files::modificationTime(file("victim"));
    put("c.job", forBLE + "label");
    // One link for each road: a job that is read, an answer, the temporary file of an answer, and
    // the heartbeat.
    for (const char* name : {"a.job", "c.done", "c.done.tmp", ".gui-alive"})
        ASSERT_TRUE(QFile::link(file("victim"), inSpool(name)));
    // Opening a pipe to read waits for a writer, and none comes: a consumer that opened it would
    // hang here.
    ASSERT_EQ(::mkfifo(qPrintable(inSpool("b.job")), 0666), 0);

    spool.start(Role::gui);
    clock.advance(5s);

    EXPECT_EQ(answerTo("c"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel");
    // The heartbeat has replaced the link with a file of its own.
    EXPECT_EQ(readFile(inSpool(".gui-alive")), "gui\n");
    EXPECT_EQ(readFile(file("victim")), forBLE + "private");
    // The time is compared too, since a touch through a link would leave the content as it was.
    EXPECT_EQ(Files::modificationTime(file("victim")), before);
}

TEST_F(PrintSpool, AJobOverTheEnginesSizeLimitIsAnsweredFailedWithoutBeingRead) {
    // Sparse: were they read, the larger would not fit in memory.
    for (const qint64 size : {qint64(BLESpoolJob::maxFileBytes) + 1, qint64(1) << 36}) {
        const QString name = compose("large-{}", size);
        // Begins as a sound job, so that its size alone can be the reason for the failure.
        put(name + ".job", forBLE + "PRINT 1\n");
        ASSERT_EQ(::truncate(qPrintable(inSpool(name + ".job")), size), 0);
    }
    put("small.job", forBLE + "label");
    spool.start(Role::agent);

    for (const qint64 size : {qint64(BLESpoolJob::maxFileBytes) + 1, qint64(1) << 36})
        EXPECT_EQ(answerTo(compose("large-{}", size)), "ERR " + BLESpoolJob::tooLargeText().toUtf8() + '\n');
    EXPECT_EQ(answerTo("small"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel");
}

TEST_F(PrintSpool, TheAgentStandsBackForAFreshHeartbeatAndAfterAWake) {
    PowerEvents power;
    spool.follow(power);
    spool.start(Role::agent);
    // The gui's sign of life, written once and not renewed. The agent leaves jobs to the gui while
    // it is fresh: at 4.9 s the job still waits, and afterwards the agent takes it.
    put(".gui-alive", "gui\n");
    put("1.job", forBLE + "label");
    clock.advance(4900ms);
    EXPECT_TRUE(isWaiting("1"));
    clock.advance(100ms);
    EXPECT_EQ(answerTo("1"), "OK\n");

    emit power.didWake();
    put("2.job", forBLE + "label");
    // After a wake the agent holds back anew, this time without a heartbeat: the job still waits
    // at 5.9 s.
    clock.advance(5900ms);
    EXPECT_TRUE(isWaiting("2"));
    EXPECT_EQ(answerTo("2"), "OK\n");
    EXPECT_EQ(bluetooth.central.scans, 2) << "a wake empties the identity cache";
}

TEST_F(PrintSpool, AJobWhoseConsumerStoppedIsPrintedAgainWhileItsWriterWaitsAndFailedAfter) {
    const SpoolFolder folder(paths.spool);
    put("a-held.job", forBLE + "theirs");
    // Kept in a variable, so the lock lasts to the end of the test, as that of a consumer still at
    // work would.
    const auto held = folder.claim("a-held");
    ASSERT_TRUE(held);
    // The two ages lie on either side of the limit: after 125 s the writer still waits and the job
    // is printed again; after 135 s it is only answered.
    leaveOrphan("b-recent", forBLE + "label", 125s);
    leaveOrphan("c-old", forBLE + "lost", 135s);
    leaveOrphan("d-answered", forBLE + "printed");
    // Its consumer answered but stopped before it removed the claim. The answer stands, and
    // "printed" must not reach the printer again.
    put("d-answered.done", "OK\n");
    put("e.job", forBLE + "next");
    EXPECT_TRUE(folder.hasClaimedJob());
    spool.start(Role::agent);

    EXPECT_EQ(answerTo("b-recent"), "OK\n");
    EXPECT_EQ(answerTo("c-old"), "ERR The Bluetooth agent stopped while it was printing this job — check whether the "
                                 "label came out before you print again.\n");
    EXPECT_EQ(answerTo("d-answered"), "OK\n");
    EXPECT_EQ(answerTo("e"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel\x1b!exit\r\nnext");
    EXPECT_THAT(log.text(), HasText("Job b-recent: resuming it — the consumer that claimed it stopped."));

    // Far older now than the orphan that was failed for its age, yet left alone, because its lock
    // is still held.
    clock.advance(5min);
    EXPECT_EQ(readFile(inSpool("a-held.proc")), forBLE + "theirs") << "its consumer lives";
    EXPECT_FALSE(QFile::exists(inSpool("a-held.done")));
}

TEST_F(PrintSpool, AJobIsMarkedAsBeingSentJustBeforeItsFirstByte) {
    // Without the acknowledgement the send stays in hand long enough for the test to see the mark.
    printer.acknowledgements = {FakeBLEDevice::Acknowledgement::withheld};
    spool.start(Role::gui);
    put("1.job", forBLE + "label");
    ASSERT_TRUE(eventually(clock, [&] { return QFile::exists(inSpool("1.sending")); }));
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel");
    std::ignore = answerTo("1"); // The mark goes with the claim.
}

TEST_F(PrintSpool, ALinkThatFailsAfterAWholeLabelWentOutAsksForALookAtTheLabelWhateverTheFailure) {
    const QByteArray text(5000, 'x'); // Past the first acknowledged chunk.
    spool.start(Role::gui);
    // The first two payloads hold a complete label, one in each printer language. The third lacks
    // its closing ^XZ, so nothing can have come out and the user is not sent to look.
    const struct {
        const char* id;
        QByteArray payload;
        bool mayHaveComeOut;
    } cases[] = {
        {"1-zpl", "^XA^FD" + text + "^FS^XZ", true},
        {"2-tspl", "CLS\r\nTEXT 1,1,\"1\",0,1,1,\"" + text + "\"\r\nPRINT 1\r\n", true},
        {"3-unfinished", "^XA^FD" + text + "^FS", false},
    };
    for (const auto& each : cases) {
        // The last chunk is never acknowledged: a failure that is not tried again.
        printer.acknowledgements = {FakeBLEDevice::Acknowledgement::given, FakeBLEDevice::Acknowledgement::withheld};
        put(compose("{}.job", each.id), forBLE + each.payload);
        const QByteArray answer = answerTo(each.id);
        // The cause is the same in all three cases, so only the payload decides about the added
        // advice.
        EXPECT_THAT(answer, HasText("link stalled")) << each.id;
        EXPECT_EQ(answer.contains("check whether the label came out before you print again"), each.mayHaveComeOut)
            << each.id << ": " << answer.toStdString();
    }
}

TEST_F(PrintSpool, AClassicSendThatMayHaveComeOutIsNotRecordedAsAFailedPrint) {
    const QString record = BluetoothPrintHealth::path(paths);
    FakeClassicDevice& classic = bluetooth.classic.addPrinter("00:11:22:33:44:55");
    // An earlier failure, put there so that the test can see both wrong outcomes: a new record
    // over it, or its removal as if the job had printed.
    BluetoothPrintHealth::record("00:11:22:33:44:55", "7731M", "Couldn't connect", clock.now() - 1min, record);
    const auto earlier = BluetoothPrintHealth::load(record, clock.now());
    ASSERT_TRUE(earlier);
    classic.drains = false;
    spool.start(Role::gui);

    put("1.job", forClassic + "^XA^FDone^FS^XZ");
    EXPECT_THAT(answerTo("1"), HasText("check whether the label came out"));
    EXPECT_EQ(BluetoothPrintHealth::load(record, clock.now()), earlier) << "neither a failure nor a print";
}

TEST_F(PrintSpool, AJobWhoseConsumerStoppedWhileSendingItIsAnsweredAndNotSentAgain) {
    const FakeClassicDevice& classic = bluetooth.classic.addPrinter("00:11:22:33:44:55");
    leaveOrphan("1", forClassic + "label");
    // The mark is the only difference between the two orphans: the first may have printed in part
    // and is only answered, while the second had sent nothing and is resumed.
    put("1.sending", "");
    leaveOrphan("2", forClassic + "next");
    spool.start(Role::gui);
    EXPECT_THAT(answerTo("1"), HasText("ERR The Bluetooth agent stopped while it was printing this job"));
    EXPECT_EQ(answerTo("2"), "OK\n");
    EXPECT_EQ(classic.received, "next");
    EXPECT_THAT(log.text(), HasText("Job 1: failed — its consumer stopped while it was sending it."));
}

TEST_F(PrintSpool, AJobThatNobodyHasWaitedForSinceLongBeforeIsDroppedUnsent) {
    // One second past the limit, and 10 s short of it. The first is dropped without an answer,
    // since nobody is left to read it.
    put("1-forgotten.job", forBLE + "late", BLESpoolWriter::abandonedAfter + 1s);
    put("2-waited-for.job", forBLE + "label", BLESpoolWriter::abandonedAfter - 10s);
    spool.start(Role::agent);
    EXPECT_EQ(answerTo("2-waited-for"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel");
    // Lists files of any ending: neither the job nor a claim, mark or answer may remain.
    EXPECT_THAT(SharedFiles::list(paths.spool, "").filter("1-forgotten"), IsEmpty());
    EXPECT_THAT(log.text(), HasText("Job 1-forgotten: dropped unsent"));
}

TEST_F(PrintSpool, AnswersThatNobodyCollectedAreRemovedOnceTheirWritersCannotWait) {
    put("old.done", "OK\n", 9min + 1s);
    // 8 min old at the start. The first tidying removes `old.done`, which is past 9 min. When the
    // next one comes, a minute later, this answer is past them too.
    put("fresh.done", "ERR x\n", 8min);
    put("gone.sending", "");
    put("theirs.job", forBLE + "label");
    // Holds the claim through the test, so its mark belongs to a job in hand and must stay.
    const auto theirs = SpoolFolder(paths.spool).claim("theirs");
    put("theirs.sending", "");
    spool.start(Role::agent);
    clock.advance(1s);
    EXPECT_FALSE(QFile::exists(inSpool("old.done")));
    EXPECT_TRUE(QFile::exists(inSpool("fresh.done")));
    EXPECT_FALSE(QFile::exists(inSpool("gone.sending"))) << "its claim has gone";
    EXPECT_TRUE(QFile::exists(inSpool("theirs.sending")));

    clock.advance(59s);
    EXPECT_TRUE(QFile::exists(inSpool("fresh.done"))) << "a minute between tidyings";
    clock.advance(1s);
    EXPECT_FALSE(QFile::exists(inSpool("fresh.done")));
}

TEST_F(PrintSpool, PassingFailuresAreRetriedWhileTheWriterStillWaits) {
    bluetooth.central.devices.front().peripheral.advertisedServices.clear(); // Each attempt takes 15 s.
    spool.start(Role::gui);

    put("young.job", forBLE + "label");
    EXPECT_THAT(answerTo("young"), HasText("ERR Couldn't connect to the printer"));
    EXPECT_THAT(log.text(), HasText("Job young: giving up after 4 attempt(s)"));

    // Its writer has waited 105 s already, which leaves time for two attempts, not the four of the
    // young job.
    put("old.job", forBLE + "label", 105s);
    std::ignore = answerTo("old");
    EXPECT_THAT(log.text(), HasText("Job old: giving up after 2 attempt(s)"));
    // Failures over Bluetooth LE leave no health record; those over Classic do.
    EXPECT_FALSE(QFile::exists(BluetoothPrintHealth::path(paths)));

    EXPECT_TRUE(BLEPrintSpool::isTransientFailure("BLE transport busy."));
    // It begins like the failure retried above, but a timeout in it, whatever its case, means no
    // retry.
    EXPECT_FALSE(BLEPrintSpool::isTransientFailure("Couldn't connect (Timed Out)"));
    // By the time a link stalls, bytes have gone out, and another attempt could print them twice.
    EXPECT_FALSE(BLEPrintSpool::isTransientFailure("BLE: printer didn't acknowledge data (link stalled)."));
}

TEST_F(PrintSpool, AJobBetweenTwoAttemptsWhenItsPrinterStartsTakingNewFirmwareWaitsWithinItsTimeBudget) {
    auto& services = bluetooth.central.devices.front().peripheral.advertisedServices;
    // A copy, since the list itself is emptied next; putting it back makes the printer reachable
    // again.
    const auto reachable = services;
    services.clear(); // Its first attempt fails, and takes 15 s.
    const FirmwareHold hold(paths, {.serial = "7731M00001P", .bluetoothMac = "DC:0D:30:00:00:01"});
    // Renews the hold each second, as a running upload would, and lets the spool work off what is
    // due before it looks for an answer. An ASSERT that fails here leaves only the lambda.
    const auto holdDuring = [&](const char* id, Duration time) {
        for (const SteadyTime end = clock.steadyNow() + time; clock.steadyNow() < end;) {
            ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
            clock.advance(1s);
            settle();
            ASSERT_FALSE(isAnswered(id)) << clock.steadyNow().time_since_epoch().count();
        }
    };
    spool.start(Role::gui);

    put("1-briefly.job", forBLE + "label");
    ASSERT_TRUE(eventually(clock, [&] { return log.text().contains("Job 1-briefly: transient BLE failure"); }));
    // Reachable from here on, so that nothing but the hold keeps the next attempt from succeeding.
    services = reachable;
    holdDuring("1-briefly", 40s);
    EXPECT_EQ(printer.received(), "") << "an attempt during the upload";
    EXPECT_THAT(log.text(), HasText("Job 1-briefly: waiting — its printer is taking new firmware."));
    hold.lift();
    // 40 s of waiting have not used up the job's time, so it prints normally.
    EXPECT_EQ(answerTo("1-briefly"), "OK\n");
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel");

    // Another printer, whose upload outlasts what the job's writer waits.
    FakeBLEDevice& other = bluetooth.central.addPrinter("DC:0D:30:00:00:02");
    // The device just added is the last in the list.
    auto& otherServices = bluetooth.central.devices.back().peripheral.advertisedServices;
    otherServices.clear();
    const FirmwareHold otherHold(paths, {.serial = "7731M00002P", .bluetoothMac = "DC:0D:30:00:00:02"});
    put("2-too-long.job", "MAC=dc-0d-30-00-00-02\nlabel");
    ASSERT_TRUE(eventually(clock, [&] { return log.text().contains("Job 2-too-long: transient BLE failure"); }));
    otherServices = reachable;
    // Not `holdDuring`, which fails on an answer: here the job is expected to be given up, and the
    // loop ends as soon as it is.
    for (const SteadyTime end = clock.steadyNow() + 110s; clock.steadyNow() < end && !isAnswered("2-too-long");) {
        ASSERT_EQ(otherHold.renew(clock.now()), FirmwareHold::Renewal::held);
        clock.advance(1s);
        settle();
    }
    // The writer is told why the last attempt failed; the hold that prevented another is named
    // only in the log.
    EXPECT_THAT(answerTo("2-too-long"), HasText("ERR Couldn't connect to the printer"));
    EXPECT_THAT(log.text(),
                HasText("Job 2-too-long: giving up after 1 attempt(s) — its printer is taking new firmware"));
    EXPECT_EQ(other.received(), "") << "an attempt during the upload";
    EXPECT_EQ(printer.received(), "\x1b!exit\r\nlabel") << "nothing more reached it";
}

TEST_F(PrintSpool, AStoppingConsumerClaimsNothingMoreAndAnswersTheJobThatItCannotFinish) {
    bluetooth.central.devices.front().peripheral.advertisedServices.clear(); // Each attempt takes 15 s.
    spool.start(Role::agent);
    put("slow.job", forBLE + "label");
    ASSERT_TRUE(eventually(clock, [&] { return QFile::exists(inSpool("slow.proc")); }));
    EXPECT_FALSE(QFile::exists(inSpool("slow.sending"))) << "not a byte is out";

    // Called while an attempt is in hand. The job is answered at once instead of being left as an
    // orphan for the next consumer.
    auto finished = spool.finish();
    put("late.job", forBLE + "label");
    EXPECT_THAT(answerTo("slow"), HasText("ERR The Bluetooth agent stopped while it was printing this job"));
    EXPECT_TRUE(finished.isReady());
    clock.advance(2min); // Until the attempts in hand are over.
    // Still unclaimed two minutes later, so another consumer can take it.
    EXPECT_TRUE(isWaiting("late"));
}

TEST_F(PrintSpool, AClassicFailureIsRecordedUntilThatPrinterPrints) {
    // Reads the file anew at each call, so that it shows what the latest job did to the record.
    const auto failure = [&] { return BluetoothPrintHealth::load(BluetoothPrintHealth::path(paths), clock.now()); };
    FakeClassicDevice& classic = bluetooth.classic.addPrinter("00:11:22:33:44:55");
    classic.isInRange = false;
    spool.start(Role::gui);

    put("1.job", forClassic + "label");
    EXPECT_THAT(answerTo("1"), HasText("ERR Couldn't connect to the printer over Bluetooth"));
    ASSERT_TRUE(failure());
    EXPECT_EQ(failure()->kind, BluetoothPrintFailure::Kind::connection);
    EXPECT_EQ(failure()->model, "7731M");

    classic.isInRange = true;
    put("2.job", forClassic + "label");
    EXPECT_EQ(answerTo("2"), "OK\n");
    EXPECT_EQ(classic.received, "label");
    // The success has removed the record of the same printer.
    EXPECT_FALSE(failure());
}

TEST_F(PrintSpool, WithoutPermissionOnlyOldJobsAreAnswered) {
    bluetooth.radio.setAuthorization(BluetoothAuthorization::denied, BluetoothBlock::accountRefused);
    spool.start(Role::agent);
    put("1.job", forBLE + "label");
    leaveOrphan("2", forBLE + "label");
    leaveOrphan("3", forBLE + "label");
    // Set before the clock moves, so the spool meets this orphan as one that was being sent.
    put("3.sending", "");
    clock.advance(25s);
    // An unclaimed job is left alone at first, as the permission may still come; once it has
    // waited longer it gets the reason below.
    EXPECT_TRUE(isWaiting("1"));

    // The job's reason in CUPS: what stands in the way, and what the user does about it.
    const QByteArray refused =
        "ERR The system's rules don't let this account use the Bluetooth service. Debian lets the members of the group "
        "bluetooth use it: add this account to that group (sudo adduser $USER bluetooth) and log in again, then print "
        "again.\n";
    EXPECT_EQ(answerTo("1"), refused);
    EXPECT_EQ(answerTo("2"), refused);
    // Its label may have come out, which matters more to the user than the missing permission.
    EXPECT_THAT(answerTo("3"), HasText("ERR The Bluetooth agent stopped while it was printing this job"));
    // Logged once, although the spool came by many times.
    EXPECT_EQ(log.text().count("NOT claiming BLE jobs — Bluetooth TCC not granted (auth=denied, role=agent)."), 1);
    EXPECT_THAT(printer.writes, IsEmpty());
}

}
