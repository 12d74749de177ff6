#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/UniqueFd.h"
#include "engine/ResendGuard.h"
#include "kit/HostTest.h"
#include "link/EngineStatusFiles.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>

namespace corvane::test {

namespace {

using Key = ResendGuard::Key;

Key job(int number) {
    return {.printer = "7731R00001E", .jobName = compose("{} - Parcel", number), .user = "packer"};
}

/// The engine's folder on a file system of its own, of `kilobytes`, that the test fills to the last byte.
class FullDisk : public HostTest {
protected:
    void mount(int kilobytes) {
        ASSERT_TRUE(QDir().mkpath(folder));
        administer(host,
                   {"mount", "-t", "tmpfs", "-o",
                    compose("size={}k,mode=0700,uid={},gid={}", kilobytes, ::getuid(), ::getgid()), "tmpfs", folder});
        isMounted = true;
    }

    void TearDown() override {
        if (isMounted)
            administer(host, {"umount", folder});
        HostTest::TearDown();
    }

    /// Takes all the room that is left.
    void fill() const {
        const UniqueFd filler(::open(QFile::encodeName(fillerFile), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
        ASSERT_TRUE(filler);
        const QByteArray block(4096, 'f');
        while (Files::writeAll(filler.get(), block)) {
        }
        for (const qsizetype size : {512, 64, 1}) // A block's worth that is left over, byte by byte at the end.
            while (Files::writeAll(filler.get(), block.first(size))) {
            }
        ASSERT_FALSE(Files::writeAtomically(folder + "/probe", "{}")) << "the disk is not full";
    }

    const QString folder = host.home() + "/engine-data";
    const QString fillerFile = folder + "/filler";
    bool isMounted = false;
};

}

TEST_F(FullDisk, TheRecordOfAJobThatBrokeOffWhenTheDiskWasFullOutlivesTheEngine) {
    mount(640); // The guard's room and a little more.
    {
        const ResendGuard first(clock, folder);
        ASSERT_TRUE(first.isKeptOnDisk());
    }
    fill();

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
    mount(640);
    // An engine before this one kept one job in its earlier file, and the health file of its last tick is there.
    const QJsonObject entry{{"job", QString::fromLatin1(ResendGuard::fingerprint(job(1)).toHex())},
                            {"brokeOffAt", qint64(toUnixSeconds(clock.now()))}};
    ASSERT_TRUE(Json::writeFile(folder + "/engine-broken-jobs.json", QJsonObject{{"brokenOff", QJsonArray{entry}}}));
    const QString health = folder + "/engine-health.json";
    const EngineHealthRecord earlier{.version = "1.0", .pid = 1, .serving = {"7731R00001E/lan", "7731R00001E/usb"}};
    ASSERT_TRUE(EngineHealthFile::save(health, earlier));
    fill();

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

    // Once there is room again, what it remembers is kept, and the earlier file goes.
    ASSERT_TRUE(QFile::remove(fillerFile));
    {
        ResendGuard guard(clock, folder);
        EXPECT_TRUE(guard.isKeptOnDisk());
        EXPECT_TRUE(guard.isResend(job(1)));
        guard.rememberBrokenOff(job(3));
    }
    EXPECT_FALSE(QFile::exists(folder + "/engine-broken-jobs.json"));
    const ResendGuard after(clock, folder);
    EXPECT_TRUE(after.isResend(job(1)));
    EXPECT_TRUE(after.isResend(job(3)));
}

TEST_F(FullDisk, AFolderThatCannotBeWrittenKeepsTheRoomTakenBefore) {
    mount(640);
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
