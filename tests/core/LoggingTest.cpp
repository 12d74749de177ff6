/*
 * Follows log records from the call to the files on disk. Messages and printer traffic must arrive
 * with their secrets masked, in text, JSON and hex alike. The remaining tests cover what keeps
 * logs small: rotation above a cap, guarded by a lock file, and a throttle that holds back repeats
 * and later reports their number.
 */
#include "core/IOLog.h"
#include "core/Json.h"
#include "core/LogFile.h"
#include "core/LogThrottle.h"
#include "core/SharedFiles.h"
#include "kit/Sandbox.h"

#include <sys/file.h>

namespace corvane::test {

using Logging = SandboxTest;

TEST_F(Logging, ARecordIsOneTextLineAndOneJsonLine) {
    Logger::debug("Quiet", "below the minimum");
    Logger::log(LogLevel::warn, LogCategory::printerIO, "Link", "first\nPassword: hunter2", {7, {{"ip", "10.0.0.2"}}});

    const QStringList lines = logText(Logger::fileName).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The line break inside the message is written as a backslash and an n, which keeps the record
    // on one line.
    EXPECT_THAT(lines[0].toStdString(),
                testing::MatchesRegex(R"([0-9T:-]+\.[0-9]{3}Z  WARN   \[Link\]  first\\nPassword: \*+)"));
    const QJsonValue record = Json::parse(lines[1].toUtf8());
    EXPECT_EQ(record["category"], "printer-io");
    EXPECT_EQ(record["errorCode"], 7);
    EXPECT_EQ(record["meta"]["ip"], "10.0.0.2");
    EXPECT_EQ(log.messages(), QStringList{"first\nPassword: ****"});
}

TEST_F(Logging, TheTranscriptMasksSecretsInItsHexLinesToo) {
    const IOLog::Party printer{IOLog::Transport::usb, "7731R00001E"};
    IOLog::log(printer, IOLog::Direction::out, "WIFI CONNECTION \"Shop\", \"hunter2\"\r\n", "join");
    // The 400 filler bytes push END past what the transcript keeps of a payload, so its absence
    // below shows the cut.
    IOLog::log(printer, IOLog::Direction::in, "Bluetooth Pin: 471147\r\n" + QByteArray(400, 'x') + "END");

    const QString transcript = logText("printer-io.log");
    // 35B counts the payload as sent, quotes and line end included, and 57 49 46 49 is "WIFI" in
    // hex.
    EXPECT_THAT(transcript, HasText("  USB   OUT  sn=7731R00001E  peer=—  35B  // join\nhex: 57 49 46 49 "));
    for (const QByteArray secret : {"hunter2", "471147", "END"}) {
        EXPECT_THAT(transcript, Not(HasText(secret)));
        EXPECT_THAT(transcript, Not(HasText(secret.toHex(' ').toUpper())));
    }
}

TEST_F(Logging, AFileIsRotatedOnlyAboveItsCapAndByOneProcess) {
    const QString path = paths.logFile("test.log");
    writeFile(path, "12345");
    // Five bytes at a cap of five are not above it, so the file stays.
    EXPECT_FALSE(LogFile::rotateIfNeeded(path, 5));
    {
        // flock ties a lock to the opened file description, so a second open conflicts even within
        // one process and can play the other one. Leaving the scope closes it and frees the lock.
        const UniqueFd otherProcess = SharedFiles::openOrCreate(path + ".rotate.lock");
        ASSERT_EQ(::flock(otherProcess.get(), LOCK_EX), 0);
        EXPECT_FALSE(LogFile::rotateIfNeeded(path, 4));
    }
    // Rotation comes before the append: the five old bytes move to ".1" and the new text starts a
    // fresh file.
    LogFile("test.log", 4).append("new\n");
    EXPECT_EQ(readFile(path + ".1"), "12345");
    EXPECT_EQ(readFile(path), "new\n");
}

TEST_F(Logging, TheThrottleCountsWhatItSuppressed) {
    LogThrottle throttle;
    const WallTime start = clock.now();
    EXPECT_EQ(throttle.admit("a", "down", 600s, start), "");
    // No value means suppressed, while an empty string means admitted with nothing to add.
    EXPECT_EQ(throttle.admit("a", "down", 600s, start + 599s), std::nullopt);
    EXPECT_EQ(throttle.admit("b", "down", 600s, start + 599s), "");
    // The interval counts from the last admitted message and ends at exactly 600 s. The note
    // covers the one call held back at 599 s.
    EXPECT_EQ(throttle.admit("a", "down", 600s, start + 600s), " (+1 similar in the last 600 s)");
    // A changed message under the same key passes at once.
    EXPECT_EQ(throttle.admit("a", "up", 600s, start + 601s), "");
}

}
