/*
 * Drives automatic Bluetooth set-up, the purge of stuck jobs, the failure notice and the self-test
 * modes against fakes. The tests share a fixture whose upkeep object works on the same queues and
 * hub that they inspect, so they act through one object and read the effect in queues, tool
 * command lines or logs. Times are given as offsets from the fixture's clock, so a minute's age
 * needs no real waiting.
 */
#include "printer/BluetoothUpkeep.h"

#include "printer/BluetoothSelfTest.h"
#include "printer/HubTest.h"

namespace corvane::test {

class BluetoothSetUp : public HubTest {
protected:
    // Runs one set-up pass over a list of one printer and waits for its end. Calling it again
    // stands for the next rebuild of the printer list.
    void autoSetUp(const QString& mac, const QString& serial = "7731M00001P") {
        await(clock, upkeep.triggerBluetoothAutoSetup(
                         {{.model = "7731M", .connectionType = "bt", .serialNumber = serial, .macAddress = mac}}));
    }

    BluetoothUpkeep upkeep{runtime(), bluetooth.services, queues, hub};
};

TEST_F(BluetoothSetUp, AClassicPrinterIsPairedOnceAndItsQueueReplacesItsBLEOne) {
    // This queue has to give way to the classic one, hence the count of one below.
    cups.addVendorQueue("Stale", "velble://0077310B0001");
    ASSERT_TRUE(queues.bluetooth.installBluetoothDriver({"7731M", classicMAC, "7731M00001P"}));
    ASSERT_EQ(cups.names().size(), 1);
    const QString first = cups.names().first();
    EXPECT_EQ(cups.queue(first).description, "Velmora 7731M Bluetooth");

    // Added unpaired, so the first pass has to pair it. The second pass must find it paired, which
    // keeps the attempts at one.
    auto& second = bluetooth.classic.addPrinter("00:77:31:0B:00:02", false);
    autoSetUp(second.address, "7731M00002P");
    autoSetUp(second.address, "7731M00002P");
    EXPECT_EQ(second.pairingAttempts, 1);
    ASSERT_EQ(cups.names().size(), 2) << "the second printer must not take the first one's queue";
    // The plain description is taken, so the last six characters of the serial tell this queue
    // apart: 7731M00002P gives 00002P.
    EXPECT_EQ(cups.queue(cups.names().last()).description, "Velmora 7731M Bluetooth 00002P");
}

TEST_F(BluetoothSetUp, UnaskedItTriesFourTimesAndNeverPromptsForAPassword) {
    // Six passes exceed the limit of four, so the count below shows that the tries stop.
    for (int rebuild = 0; rebuild < 6; ++rebuild)
        autoSetUp(bleMAC);
    EXPECT_EQ(installerLog().count("velble backend not installed"), 4);
    EXPECT_THAT(platform.administrator.commands, IsEmpty());
    // The automatic tries must leave the address free for a manual one. The first call takes it,
    // so the second is refused.
    EXPECT_TRUE(upkeep.coordinator.tryBeginManual("DC0D300B0001"));
    EXPECT_FALSE(upkeep.coordinator.tryBeginManual("DC0D300B0001"));
}

TEST_F(BluetoothSetUp, NoQueueIsMadeWithoutAListOrForAModelThatIsAPath) {
    // Tried while the queue list can still be read, so that the model alone explains the refusal.
    // After the timeout a valid model is refused too.
    EXPECT_FALSE(queues.bluetooth.installBluetoothDriver({"../../etc/x", classicMAC, "7731M00001P"}));
    tools.timeOut("lpstat");
    EXPECT_FALSE(queues.bluetooth.installBluetoothDriver({"7731M", classicMAC, "7731M00001P"}));
    EXPECT_FALSE(queues.bluetooth.installBLEDriver({"7731HG", bleMAC, "7731HG00001P"}));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(BluetoothSetUp, OnlyAJobThatSitsAMinuteInADirectQueueIsPurged) {
    cups.add({.name = "Velmora-BT", .uri = "bluetooth://0077310B0001", .jobs = {"Velmora-BT-7"}});
    // Holds a job just as long, but prints through a local IPP address instead of straight to
    // Bluetooth, so its job must survive.
    cups.add({.name = "Engine", .uri = "ipp://localhost:6311/ipp/print/7731M00001P/bt", .jobs = {"Engine-8"}});
    // 59 s must still spare the job and exactly 60 s must end it, so the limit is inclusive.
    for (const Duration after : {0s, 59s})
        queues.stuckBluetoothJobs.reap(clock.now() + after);
    EXPECT_THAT(tools.commandLines("cancel"), IsEmpty());
    queues.stuckBluetoothJobs.reap(clock.now() + 60s);
    EXPECT_THAT(tools.commandLines("cancel"), ElementsAre("cancel -x Velmora-BT-7"));
}

TEST_F(BluetoothSetUp, ADismissedFailureStaysHiddenAndALaterOneShows) {
    // Publishes first, because the state changes through a pass; reading it alone would show the
    // previous result.
    const auto isShownAfterAPass = [&] {
        await(upkeep.publishBluetoothPrintFailure());
        return queues.state.bluetoothPrintFailure().has_value();
    };
    BluetoothPrintHealth::record(classicMAC, "7731M", "not paired", clock.now(), BluetoothPrintHealth::path(paths));
    EXPECT_TRUE(isShownAfterAPass());
    upkeep.dismissBluetoothPrintFailure();
    // Another pass runs after the dismissal, so the notice must stay away although no new failure
    // was recorded.
    EXPECT_FALSE(isShownAfterAPass());
    // The same printer and message, one second later: the time alone makes this a new failure.
    BluetoothPrintHealth::record(classicMAC, "7731M", "not paired", clock.now() + 1s,
                                 BluetoothPrintHealth::path(paths));
    EXPECT_TRUE(isShownAfterAPass());
}

TEST_F(BluetoothSetUp, EachDiagnosticModeEndsInItsVerdictAndGivesTheHooksBack) {
    // The PIN is in the printer's answer as well as in the pairing, so the check below covers both
    // ways into the transcript.
    constexpr char report[] = "Density: 8\r\nBluetooth Pin: 90817263\r\n";
    configuration.pairingPIN = bluetooth.classic.addPrinter(classicMAC, false).pin = "90817263";
    // The last reply repeats, so one entry serves every mode that reads from this printer.
    bluetooth.classic.devices.back().replies = {report};
    bluetooth.central.addPrinter(bleMAC).reply = report;
    // Sets a known destination before the modes run, so that the end of the test can tell whether
    // it was given back.
    bluetooth.services.pairer.diagLog.exchange(DiagnosticHook::toStructuredLog("BTPair"));

    // Where two modes are named, the verdict shows which one runs: `--ble-scan` goes before the
    // self-test, and `--bt-repair` before `--ble-send`. The last address has no printer.
    const std::pair<QStringList, const char*> modes[] = {
        {{"--bt-selftest", classicMAC}, "BT SELFTEST RESULT: SUCCESS"},
        {{"--bt-selftest", "00:00:00:00:00:09", "--ble-scan"}, "BLE SCAN DONE"},
        {{"--bt-repair", classicMAC, "--ble-send"}, "BT REPAIR RESULT: SUCCESS"},
        {{"--ble-send", bleMAC}, "BLE SEND TEST: SUCCESS"},
        {{"--ble-send", "DC:0D:30:0B:00:09"}, "BLE SEND TEST: FAIL"},
    };
    BluetoothSelfTest selfTest(runtime(), bluetooth.services, hub);
    for (const auto& [arguments, verdict] : modes) {
        await(clock, selfTest.runRequestedMode(arguments));
        const QString transcript = logText(BluetoothSelfTest::fileName);
        // Trimming drops the final line break; otherwise the last section could be empty instead
        // of the verdict.
        EXPECT_THAT(transcript.trimmed().section(u'\n', -1), HasText(verdict)) << transcript;
        // One START each time shows that a mode begins its transcript afresh and does not append
        // to the previous one.
        EXPECT_EQ(transcript.count(" START "), 1);
        EXPECT_THAT(transcript, Not(HasText("90817263")));
    }
    bluetooth.services.pairer.diagLog("back in the structured log");
    EXPECT_THAT(log.text(), HasText("back in the structured log"));
}

}
