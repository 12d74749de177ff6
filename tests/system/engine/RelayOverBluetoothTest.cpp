#include "core/Files.h"
#include "core/SharedFiles.h"
#include "link/BLESpoolWriter.h"
#include "link/EngineStatusFiles.h"
#include "link/KnownPrinters.h"
#include "share/ShareRelayClient.h"
#include "system/bluetooth/BluetoothHostTest.h"

namespace corvane::test {

namespace {

/// Data relayed from another computer to a Bluetooth printer goes through the engine and the spool that the agent
/// serves, behind whatever the spool has to print first.
class RelayOverBluetooth : public BluetoothHostTest {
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

TEST_F(RelayOverBluetooth, AJobThatTheSpoolIsStillSendingIsSaidToBeOnItsWayAndPrintsOnce) {
    const QString backlog(1960, 'a'); // Done after 20 s, when the relay has waited for 30 s at most.
    const QString relayed(2960, 'b'); // Done after 50 s, when the relay has answered.
    spoolFirst("1-backlog", backlog);

    EXPECT_EQ(relay(relayed),
              Outcome::failure("The host Mac is still sending this to the printer over Bluetooth, and it may still "
                               "print — check whether the label came out before you send it again."));
    ASSERT_TRUE(eventually([&] { return blePrinter.labelCount() == 2; }));
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({backlog, relayed}));
}

TEST_F(RelayOverBluetooth, AJobStillWaitingWhenTheRelayMustAnswerIsTakenBackAndNeverPrints) {
    const QString backlog(3960, 'a'); // Done after 40 s.
    spoolFirst("1-backlog", backlog);

    EXPECT_EQ(relay("late"), Outcome::failure("The printer is busy with another job — try again in a moment."));
    ASSERT_TRUE(eventually([&] { return blePrinter.labelCount() == 1; }));
    ASSERT_TRUE(eventually([&] { return SharedFiles::list(paths.spool, ".proc").isEmpty(); }));
    clock.sleepFor(2s); // Long enough for the agent to claim what is left.
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({backlog}));
    EXPECT_THAT(SharedFiles::list(paths.spool, ".job"), IsEmpty());
}

}
