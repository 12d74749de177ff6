#include "core/Json.h"
#include "kit/HostTest.h"
#include "kit/SmallDisk.h"
#include "link/EngineStatusFiles.h"
#include "services/BundledNotice.h"
#include "test-host/Display.h"

namespace corvane::test {

using testhost::Display;

/// The program and its engine on a computer whose disk was all but full before this version first ran: the engine
/// cannot take the room for its records of jobs that broke off, says so on every tick, and the window tells the user.
class FullDataFolder : public HostTest {
protected:
    [[nodiscard]] std::optional<EngineHealthRecord> health() const {
        return EngineHealthFile::load(EngineHealthFile::path(paths));
    }

    std::unique_ptr<Process> window;
};

TEST_F(FullDataFolder, TheEngineSaysThatItCannotKeepItsRecordsAndTheWindowShowsIt) {
    defaults.setValue(BundledNotice::acceptedVersionKey, BundledNotice::version);
    const SmallDisk disk(host, paths.support, 800);
    // What the engine before this one left: its health file and the job that broke off under it.
    ASSERT_TRUE(
        EngineHealthFile::save(EngineHealthFile::path(paths),
                               {.version = "1.0", .pid = 1, .serving = {"7731R00001E/lan", "7731R00001E/usb"}}));
    const QJsonObject entry{{"job", QString(64, u'a')}, {"brokeOffAt", qint64(toUnixSeconds(clock.now()))}};
    ASSERT_TRUE(
        Json::writeFile(paths.supportFile("engine-broken-jobs.json"), QJsonObject{{"brokenOff", QJsonArray{entry}}}));
    disk.fill(32); // Room for the engine's small files, not for its records.

    const Display display;
    window = host.start({"corvane"}, Display::variables()); // It starts the engine as its background process.
    ASSERT_TRUE(eventually([&] { return display.countWindows("Corvane") == 1; }, 60s))
        << window->output().toStdString();
    ASSERT_TRUE(eventually([&] { return health().value_or(EngineHealthRecord()).recordsUnsaved; }, 60s))
        << "the engine's ticks do not say so";
    EXPECT_NE(health()->pid, 1);
    EXPECT_TRUE(QFile::exists(paths.supportFile("engine-broken-jobs.json"))) << "kept for when there is room";
    // Once its first scan is over, the window reads it on its next round of the printers' states.
    ASSERT_TRUE(eventually([&] { return logText(Logger::fileName).contains("Found 0 installed printer(s)"); }, 120s));
    std::this_thread::sleep_for(8s);
    display.screenshot("full-data-folder");
    EXPECT_THAT(logText(Logger::fileName).toStdString(), testing::HasSubstr("Could not take room for"));
    EXPECT_THAT(window->stop(), Succeeded());
}

}
