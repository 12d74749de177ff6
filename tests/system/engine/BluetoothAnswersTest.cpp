#include "core/Compose.h"
#include "core/Files.h"
#include "core/SharedFiles.h"
#include "link/BLESpoolWriter.h"
#include "link/EngineStatusFiles.h"
#include "link/KnownPrinters.h"
#include "share/ShareRelayClient.h"
#include "system/bluetooth/BluetoothHostTest.h"

namespace corvane::test {

namespace {

/// Jobs for a Bluetooth printer, from CUPS or relayed from another computer, go through the engine and the spool
/// that the agent serves, behind whatever the spool has to print first.
class BluetoothAnswers : public BluetoothHostTest {
protected:
    void SetUp() override {
        bluez->add(blePrinter, {.heardAfter = 300ms});
        ASSERT_TRUE(KnownBluetoothStore::save(KnownBluetoothStore::path(paths),
                                              {{blePrinter.serial(), "7731HG", macOf(blePrinter)}}));
        engine = host.start({"corvane", "--print-engine"});
        ASSERT_TRUE(
            eventually([&] { return Files::read(EngineServingFile::path(paths)).value_or("").contains("ble"); }));
        // At this pace a label of 1,000 characters takes about 10 s.
        blePrinter.setFaults({.bytesPerSecond = 100});
    }

    void TearDown() override {
        EXPECT_THAT(engine->stop(), Succeeded());
        EXPECT_EQ(agent->stop().exitCode, 0);
        BluetoothHostTest::TearDown();
    }

    /// Ahead of anything that the engine spools, as from a queue with the maker's driver.
    void spoolFirst(const QString& id, const QString& text) {
        ASSERT_TRUE(
            BLESpoolWriter(paths.spool, clock).post(id, {.mac = macOf(blePrinter), .payload = labelSaying(text)}));
    }

    Outcome relay(const QString& text) {
        return await(ShareRelayClient::raw(clock, {"127.0.0.1", 6311, blePrinter.serial(), "ble"}, labelSaying(text)));
    }

    const std::unique_ptr<Process> agent = host.start({"corvane", "--ble-agent"});
    std::unique_ptr<Process> engine;
};

}

TEST_F(BluetoothAnswers, ARelayedJobThatTheSpoolIsStillSendingIsSaidToBeOnItsWayAndPrintsOnce) {
    const QString backlog(1960, 'a'); // Done after 20 s, when the relay has waited for 30 s at most.
    const QString relayed(2960, 'b'); // Done after 50 s, when the relay has answered.
    spoolFirst("1-backlog", backlog);

    EXPECT_EQ(
        relay(relayed),
        Outcome::failure("The host computer is still sending this to the printer over Bluetooth, and it may still "
                         "print — check whether the label came out before you send it again."));
    ASSERT_TRUE(eventually([&] { return blePrinter.labelCount() == 2; }));
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({backlog, relayed}));
}

TEST_F(BluetoothAnswers, ARelayedJobBehindABacklogLongerThanTheRelaysWaitIsSaidToBeOnItsWayAndPrintsOnce) {
    const QString backlog(4960, 'a'); // Done after 50 s, when the relay has answered.
    spoolFirst("1-backlog", backlog);

    EXPECT_EQ(
        relay("late"),
        Outcome::failure("The host computer is still sending this to the printer over Bluetooth, and it may still "
                         "print — check whether the label came out before you send it again."));
    ASSERT_TRUE(eventually([&] { return blePrinter.labelCount() == 2; }));
    ASSERT_TRUE(eventually([&] { return SharedFiles::list(paths.spool, ".proc").isEmpty(); }));
    clock.sleepFor(2s); // Long enough for the agent to claim anything left.
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({backlog, "late"}));
    EXPECT_THAT(SharedFiles::list(paths.spool, ".job"), IsEmpty());
}

// A job taken minutes into its writer's wait, just before the wait for its claim is up, is answered as it is here:
// the engine's side is in JobsTest.AJobThatTheSpoolHasTakenIsAwaitedPastTheUsualTime…, the agent's in
// PrintSpool.AJobThatNobodyHasWaitedForSinceLongBeforeIsDroppedUnsent.
TEST_F(BluetoothAnswers, ACupsJobThatTheSpoolTakesLateAndFinishesLaterIsAnsweredAsPrinted) {
    ASSERT_THAT(host.run({"lpadmin", "-p", "Labels", "-E", "-m", "everywhere", "-v",
                          compose("ipp://localhost:6311/ipp/print/{}/ble", blePrinter.serial())}),
                Succeeded());
    ASSERT_TRUE(eventually([&] { return host.run({"lpoptions", "-p", "Labels", "-l"}).output.contains("PageSize"); }));
    const QString document = host.home() + "/label.zpl";
    const QStringList texts{QString(460, 'a'), QString(260, 'b'), QString(160, 'c')};
    writeFile(document, labelSaying(texts[2]));

    // Ahead of it, 8 s of labels: it is taken once they are out, and done 2 s later.
    spoolFirst("1-backlog", texts[0]);
    spoolFirst("2-backlog", texts[1]);
    ASSERT_THAT(host.run({"lp", "-d", "Labels", "-o", "raw", document}), Succeeded());

    ASSERT_TRUE(eventually([&] { return host.run({"lpstat", "-o"}).output.isEmpty(); }, 60s));
    EXPECT_EQ(textsPrintedBy(blePrinter), texts);
    const QString completed = host.run({"lpstat", "-W", "completed", "-o", "Labels"}).text();
    EXPECT_THAT(completed, HasText("Labels-1"));
    EXPECT_THAT(host.run({"lpstat", "-p", "Labels"}).text(), Not(HasText("disabled")));
}

}
