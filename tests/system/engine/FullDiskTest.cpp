#include "core/Compose.h"
#include "core/Json.h"
#include "engine/ResendGuard.h"
#include "kit/HostTest.h"
#include "kit/SmallDisk.h"
#include "link/EngineStatusFiles.h"

#include <QFile>

namespace corvane::test {

namespace {

using Key = ResendGuard::Key;

Key job(int number) {
    return {.printer = "7731R00001E", .jobName = compose("{} - Parcel", number), .user = "packer"};
}

/// The engine's folder on a file system of its own, which the test fills to the last byte.
class FullDisk : public HostTest {
protected:
    void mount(int kilobytes) { disk.emplace(host, folder, kilobytes); }

    const QString folder = host.home() + "/engine-data";
    std::optional<SmallDisk> disk;
};

}

TEST_F(FullDisk, TheRecordOfAJobThatBrokeOffWhenTheDiskWasFullOutlivesTheEngine) {
    mount(800); // The guard's room and a little more.
    {
        const ResendGuard first(clock, folder);
        ASSERT_TRUE(first.isKeptOnDisk());
    }
    disk->fill();

    auto guard = std::make_unique<ResendGuard>(clock, folder); // The engine restarts on the full disk.
    EXPECT_TRUE(guard->isKeptOnDisk());
    // As many as it keeps: the room was taken for all of them.
    for (int number = 1; number <= int(ResendGuard::capacity); ++number)
        guard->rememberBrokenOff(job(number));
    EXPECT_TRUE(guard->isKeptOnDisk());

    guard = std::make_unique<ResendGuard>(clock, folder);
    for (int number = 1; number <= int(ResendGuard::capacity); ++number)
        ASSERT_TRUE(guard->isResend(job(number))) << number;
    EXPECT_FALSE(guard->isResend(job(0)));
    EXPECT_THAT(log.text().toStdString(), testing::Not(testing::HasSubstr("Could not")));
}

TEST_F(FullDisk, WhereNoRoomCanBeTakenTheEngineSaysSoAndLosesNothingThatWasKept) {
    mount(800);
    // An engine before this one kept one job in its earlier file, and the health file of its last tick is there.
    const QJsonObject entry{{"job", QString::fromLatin1(ResendGuard::fingerprint(job(1)).toHex())},
                            {"brokeOffAt", qint64(toUnixSeconds(clock.now()))}};
    ASSERT_TRUE(Json::writeFile(folder + "/engine-broken-jobs.json", QJsonObject{{"brokenOff", QJsonArray{entry}}}));
    const QString health = folder + "/engine-health.json";
    const EngineHealthRecord earlier{.version = "1.0", .pid = 1, .serving = {"7731R00001E/lan", "7731R00001E/usb"}};
    ASSERT_TRUE(EngineHealthFile::save(health, earlier));
    disk->fill();

    {
        ResendGuard guard(clock, folder);
        EXPECT_FALSE(guard.isKeptOnDisk());
        EXPECT_TRUE(guard.isResend(job(1))) << "the earlier file is read";
        guard.rememberBrokenOff(job(2));
        EXPECT_TRUE(guard.isResend(job(2)));
        EXPECT_FALSE(guard.isKeptOnDisk());
    }
    EXPECT_TRUE(QFile::exists(folder + "/engine-broken-jobs.json")) << "kept until its memory is in the new file";
    EXPECT_THAT(log.text().toStdString(), testing::HasSubstr("Could not take room for"));

    // The tick still tells the window, over the file of the last.
    const EngineHealthRecord now{.version = "1.1", .pid = 2, .recordsUnsaved = true};
    ASSERT_TRUE(EngineHealthFile::save(health, now));
    EXPECT_EQ(EngineHealthFile::load(health), now);

    // Once there is room again, the next tick's question takes it, and the next start lets the earlier file go.
    {
        ResendGuard guard(clock, folder);
        EXPECT_FALSE(guard.keepOnDisk());
        disk->free();
        EXPECT_TRUE(guard.keepOnDisk());
        EXPECT_TRUE(guard.isResend(job(1)));
        guard.rememberBrokenOff(job(3));
    }
    EXPECT_TRUE(ResendGuard(clock, folder).isKeptOnDisk());
    EXPECT_FALSE(QFile::exists(folder + "/engine-broken-jobs.json"));
    const ResendGuard after(clock, folder);
    EXPECT_TRUE(after.isResend(job(1)));
    EXPECT_TRUE(after.isResend(job(3)));
}

TEST_F(FullDisk, AFolderThatCannotBeWrittenKeepsTheRoomTakenBefore) {
    mount(800);
    {
        ResendGuard guard(clock, folder);
        guard.rememberBrokenOff(job(1));
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    {
        ResendGuard guard(clock, folder);
        EXPECT_TRUE(guard.isKeptOnDisk());
        guard.rememberBrokenOff(job(2));
        EXPECT_TRUE(guard.isKeptOnDisk());
    }
    const ResendGuard after(clock, folder);
    EXPECT_TRUE(after.isResend(job(1)));
    EXPECT_TRUE(after.isResend(job(2)));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

}
