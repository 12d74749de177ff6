/*
 * Drives BLESpoolWriter against a spool folder in which the tests play the consumer. A job is a
 * .job file; the consumer claims it by renaming it to .proc, holds a lock on that while it sends,
 * and answers with a .done file. The tests cover the header format, the ends that submit and
 * awaitResult report, and the rule that a job can be withdrawn until it is claimed but not after.
 * The last one checks the remembered Bluetooth transport.
 */
#include "core/SharedFiles.h"
#include "kit/Sandbox.h"
#include "link/BLESpoolWriter.h"
#include "link/BluetoothKind.h"

#include <future>

namespace corvane::test {
namespace {

using BLESpoolTest = SandboxTest;

// Headers are taken in this order and spelling: MAC= first, then perhaps MODEL=. A line that has
// no end, is in lower case or holds bytes that are not valid text stays in the payload, so no
// print data is lost. A line break inside a model must not end its header early, or KILL would be
// sent as a command.
TEST_F(BLESpoolTest, headersAreTakenOffThePayload) {
    const std::pair<QByteArray, BLESpoolJob> cases[] = {
        {"MAC=aa\nMODEL=TQ7731R\nCLS\n\xFF", {"aa", "TQ7731R", "CLS\n\xFF"}},
        {"MAC= aa \r\nCLS\r\n", {"aa", "", "CLS\r\n"}},
        {"MAC=aa\nMODEL=\xFF\nx", {"aa", "", "MODEL=\xFF\nx"}},
        {"mac=aa\nMODEL=m\n", {"", "", "mac=aa\nMODEL=m\n"}},
        {"MAC=aa", {"", "", "MAC=aa"}},
    };
    for (const auto& [content, job] : cases)
        EXPECT_EQ(BLESpoolJob::parse(content), job) << content.toStdString();
    EXPECT_EQ(BLESpoolJob::parse(BLESpoolJob{"aa", "m\nKILL", "x"}.encode()).payload, "x");
}

TEST_F(BLESpoolTest, theWriterReportsTheConsumersResultAndLeavesNothingBehind) {
    FastClock fast(10);
    const BLESpoolWriter writer(paths.spool, fast);
    const std::pair<QByteArray, Outcome> cases[] = {
        {BLESpoolFiles::encodeResult(Outcome::success()), Outcome::success("OK")},
        {BLESpoolFiles::encodeResult(Outcome::failure("no\r\nlink")), Outcome::failure("ERR no link")},
        {"OK\xFF", Outcome::failure("")},
        {"OK" + QByteArray(100'000, ' '), Outcome::failure("")}, // Planted: no answer is that long.
    };
    for (const auto& [result, expected] : cases) {
        auto outcome = std::async([&] { return writer.submit("DC:0D:30:00:00:01", "7731HG", "CLS", {1h, 1h}); });
        ASSERT_TRUE(eventually([&] { return !SharedFiles::list(paths.spool, ".job").isEmpty(); }));
        // chopped(4) cuts off .job and leaves the stem that the job's other files share.
        const QString stem = paths.spool + u'/' + SharedFiles::list(paths.spool, ".job").first().chopped(4);
        EXPECT_EQ(readFile(stem + ".job"), "MAC=dc-0d-30-00-00-01\nMODEL=7731HG\nCLS");
        SharedFiles::remove(stem + ".job");
        EXPECT_TRUE(SharedFiles::publish(stem + ".done", stem + ".aside", result));
        const SpoolResult answer = outcome.get();
        // Even an unreadable answer counts as answered, with a failure that has no text, since the
        // consumer did respond.
        EXPECT_EQ(answer.end, SpoolResult::End::answered);
        EXPECT_EQ(answer.answer, expected);
        EXPECT_THAT(SharedFiles::list(paths.spool, ""), IsEmpty());
    }
}

TEST_F(BLESpoolTest, aJobThatNobodyTakesIsWithdrawnAndOneThatIsTakenIsNot) {
    using End = SpoolResult::End;
    const BLESpoolWriter writer(paths.spool, clock);
    const SpoolWait wait{30s, 45s};
    const SpoolWait inLine{.forClaim = 30s, .forAnswer = 45s, .keepsPlaceInLine = true};
    for (const SpoolWait& each : {wait, inLine}) {
        const SpoolResult untaken = writer.submit("", "", "CLS", each);
        EXPECT_EQ(untaken.end, End::withdrawn) << "nobody serves the spool";
        EXPECT_FALSE(untaken.spoolWasBusy);
        EXPECT_THAT(SharedFiles::list(paths.spool, ""), IsEmpty());
    }

    // A consumer that is sending another job holds its claim.
    ASSERT_TRUE(writer.post("1-other", {.mac = "aa", .payload = "CLS"}));
    ASSERT_TRUE(SharedFiles::rename(paths.spool + "/1-other.job", paths.spool + "/1-other.proc"));
    const SharedFiles::ExclusiveLock sending = SharedFiles::lockExisting(paths.spool + "/1-other.proc");
    ASSERT_TRUE(sending.file);
    // The lock on the other job shows a live consumer, so the spool counts as busy. This job is
    // withdrawn all the same, which is why the count further down finds a single .job file.
    EXPECT_TRUE(writer.submit("", "", "CLS", wait).spoolWasBusy);
    // A writer that must answer before its turn leaves its job in the line, to print when its turn comes.
    const SteadyTime queued = clock.steadyNow();
    EXPECT_EQ(writer.submit("", "", "CLS", inLine).end, End::stillSending);
    EXPECT_GE(clock.steadyNow() - queued, 45s);
    EXPECT_EQ(SharedFiles::list(paths.spool, ".job").size(), 1);

    // Taken: it may be printing, so it is left to its consumer, whose answer is awaited a while longer.
    ASSERT_TRUE(writer.post("2-taken", {.mac = "aa", .payload = "CLS"}));
    ASSERT_TRUE(SharedFiles::rename(paths.spool + "/2-taken.job", paths.spool + "/2-taken.proc"));
    const SteadyTime start = clock.steadyNow();
    EXPECT_EQ(writer.awaitResult("2-taken", wait, {}).end, End::stillSending);
    EXPECT_GE(clock.steadyNow() - start, 45s);
    std::stop_source stop;
    // A stop request ends the wait but not the job: the .proc file has to remain, and an answer
    // that comes later can still be fetched under the same stem.
    stop.request_stop();
    EXPECT_EQ(writer.awaitResult("2-taken", wait, stop.get_token()).end, End::stillSending);
    EXPECT_TRUE(QFile::exists(paths.spool + "/2-taken.proc"));

    ASSERT_TRUE(SharedFiles::publish(paths.spool + "/2-taken.done", paths.spool + "/2-taken.aside", "OK\n"));
    EXPECT_EQ(writer.awaitResult("2-taken", wait, {}).answer, Outcome::success("OK"));
}

TEST_F(BLESpoolTest, aJobThatCannotBeWrittenIsAFailure) {
    const BLESpoolWriter writer(paths.spool, clock);
    // A stem with a path in it would land outside the spool, so post refuses it.
    EXPECT_FALSE(writer.post("../out", {}));
    // The consumer would refuse it unread.
    EXPECT_EQ(writer.submit("DC:0D:30:00:00:01", "", QByteArray(BLESpoolJob::maxFileBytes, 'x')).answer,
              Outcome::failure(BLESpoolJob::tooLargeText()));
    EXPECT_THAT(SharedFiles::list(paths.spool, ""), IsEmpty());
}

TEST_F(BLESpoolTest, aTransportIsRememberedOnce) {
    // The first two spellings reduce to one key, 001122AABBCC, so the second call has nothing new
    // to log. 00:11 is too short for an address and is ignored.
    for (const char* mac : {"00:11:22:aa:bb:cc", "00-11-22-AA-BB-CC", "00:11"})
        rememberBTTransport(defaults, mac, false);
    EXPECT_EQ(defaults.value("btTransport.001122AABBCC").toString(), "classic");
    EXPECT_EQ(logText("printer-io.log").count("BT transport remembered"), 1);
}

}
}
