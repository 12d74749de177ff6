#include "core/Json.h"
#include "services/fakes/ServiceSimTest.h"

#include <csignal>

#include <sys/mman.h>

namespace corvane::test {

namespace {

using testing::KilledBySignal;

[[noreturn]] void fail() {
    throw std::out_of_range("no such label");
}

class CrashReportsDeathTest : public ServiceSimTest {
protected:
    CrashReportsDeathTest() {
        // The process that dies runs the test anew. It is to work in this one's folders.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        if (qEnvironmentVariableIsEmpty("CRASH_TEST_FOLDER"))
            qputenv("CRASH_TEST_FOLDER", file({}).toUtf8());
        qputenv("TMPDIR", qgetenv("CRASH_TEST_FOLDER"));
        paths = Paths::of(qEnvironmentVariable("CRASH_TEST_FOLDER"), file("shared"));
    }

    /// All that the service has after two later launches.
    QList<CrashPayload> uploads() {
        for (int launch = 0; launch < 2; ++launch) {
            await(maker.crashReporter.flushPendingCrashesOnLaunch());
            await(maker.crashScanner.scanAndUpload());
        }
        QList<CrashPayload> payloads;
        for (const sim::HttpRequest& request : service.requests("/api/crashes"))
            payloads.append(CrashPayload::fromJson(request.json()).value());
        return payloads;
    }
};

TEST_F(CrashReportsDeathTest, AnUncaughtExceptionIsUploadedOnceWithTheLastLinesOfTheLog) {
    const auto crash = [&] {
        maker.crashReporter.install();
        for (int line = 1; line <= 51; ++line)
            Logger::info("Test", QString::number(line));
        std::thread(fail).join();
    };
    EXPECT_EXIT(crash(), KilledBySignal(SIGABRT), "");

    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].crashType, "uncaught_exception");
    EXPECT_EQ(sent[0].exceptionName, "std::out_of_range");
    EXPECT_EQ(sent[0].exceptionReason, "no such label");
    EXPECT_EQ(sent[0].appState["thread"], "background");
    EXPECT_THAT(sent[0].stackTrace, Contains(testing::Field(&CrashFrame::library, "services_tests")));
    ASSERT_EQ(sent[0].recentLogs.size(), 50);
    EXPECT_EQ(sent[0].recentLogs[0].message, "2");
}

TEST_F(CrashReportsDeathTest, ABadAccessIsUploadedOnceWithItsStackAndStillEndsTheProcess) {
    const auto crash = [&] {
        std::signal(SIGSEGV, SIG_DFL); // In place of a sanitizer's.
        maker.crashReporter.install();
        *static_cast<volatile char*>(::mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) = 1;
    };
    EXPECT_EXIT(crash(), KilledBySignal(SIGSEGV), "");

    service.script("/api/crashes", {.status = 201}, 1);
    await(maker.crashScanner.scanAndUpload());
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 2) << "one refused, one accepted";
    EXPECT_EQ(sent[1].reportUUID, sent[0].reportUUID);
    EXPECT_THAT(sent[1].exceptionReason.value(), HasText("bad_access (SIGSEGV) Segmentation fault codes=2, 0x"));
    EXPECT_TRUE(parseIso8601(sent[1].appState["ipsTimestamp"]));
    EXPECT_THAT(sent[1].stackTrace, Contains(testing::Field(&CrashFrame::library, "services_tests")));
}

TEST_F(CrashReportsDeathTest, TheFlagFileGivesOneSyntheticCrash) {
    writeFile(paths.supportFile("arm-crash.flag"), "");
    EXPECT_EXIT(maker.crashReporter.triggerTestCrashIfFlagSet(), testing::ExitedWithCode(1), "");
    EXPECT_FALSE(QFile::exists(paths.supportFile("arm-crash.flag")));
    EXPECT_EQ(uploads().value(0).crashType, "synthetic_test");
}

using CrashUploadTest = ServiceSimTest;

TEST_F(CrashUploadTest, AReportIsKeptUntilItIsAcceptedAndQuarantinedOnlyOnce) {
    const QString folder = paths.supportFile("pending-crashes");
    ASSERT_TRUE(Json::writeFile(folder + "/a.json", CrashPayload{.reportUUID = "A"}.toJson()));
    writeFile(folder + "/b.json", "{}");
    writeFile(folder + "/c.JSON", "");
    const auto afterLaunch = [&](const sim::HttpReply& reply) {
        service.script("/api/crashes", reply);
        await(maker.crashReporter.flushPendingCrashesOnLaunch());
        return QDir(folder).entryList(QDir::Files);
    };

    EXPECT_THAT(afterLaunch({.status = 204}), ElementsAre("a.json", "b.quarantine.json", "c.JSON"));
    for (int launch = 0; launch < 2; ++launch)
        EXPECT_THAT(afterLaunch({.fault = sim::HttpReply::Fault::drop}),
                    ElementsAre("a.quarantine.json", "b.quarantine.json", "c.JSON"));
    EXPECT_THAT(afterLaunch({}), ElementsAre("b.quarantine.json", "c.JSON"));
}

}

}
