/*
 * Checks printing and asking over Bluetooth LE: how a job is cut into chunks and acknowledged, how
 * the right printer is found and remembered, how a reply is put together and what ends an
 * operation early. Fake devices record each write and can withhold acknowledgements, refuse
 * connections or report another serial. No device may get a byte of a job before it has proved by
 * its serial that it is the target. The diagnostic scan, which only looks at devices, is tested
 * last.
 */
#include "bluetooth/fakes/OfflineBluetooth.h"
#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

using enum FakeBLEDevice::Acknowledgement;

constexpr char target[] = "DC:0D:30:00:00:01";
const Outcome stalled = Outcome::failure("BLE: printer didn't acknowledge data (link stalled).");

// Counts "0,1,2," and so on, cut to the length asked for: a chunk that is lost, repeated or out of
// place changes the content, which a run of equal bytes would hide.
QByteArray numberedBytes(int count) {
    QByteArray bytes;
    for (int number = 0; bytes.size() < count; ++number)
        bytes += QByteArray::number(number) + ',';
    return bytes.left(count);
}

class LETransport : public SandboxTest {
protected:
    LETransport() {
        // Set in the constructor's body because `lines` is declared last and exists only by then.
        transport.diagLog.exchange([this](const QString& line) { lines += line + u'\n'; });
    }

    Outcome print(const QByteArray& data) { return await(clock, transport.send({.btMac = target, .data = data})); }
    // Returns the operation while it runs, so that a test can act on the radio or the printer
    // before it ends; `print` waits for the end instead.
    QCoro::Task<Outcome> ask() { return transport.send({.btMac = target, .data = "ALLCONFIG\r\n", .read = true}); }

    OfflineBluetooth bluetooth{runtime()};
    BluetoothLETransport& transport = bluetooth.services.transport;
    QString lines;
};

}

TEST_F(LETransport, AJobStreamsWithABarrierEvery4096BytesAndAtItsEnd) {
    FakeBLEDevice& printer = bluetooth.central.addPrinter(target);
    const QByteArray job = numberedBytes(5000);

    EXPECT_EQ(print(job), Outcome::success("Sent over Bluetooth LE (5000 bytes)."));

    EXPECT_EQ(printer.received(), job);
    QList<int> barriers;
    // A write that asks for a response is a barrier. 5000 bytes in chunks of 182 make 28. The
    // first barrier is chunk 23, with which 4186 bytes are out and the mark of 4096 is passed; the
    // second is the last chunk, which carries the remaining 86.
    for (int index = 0; index < printer.writes.size(); ++index) {
        if (printer.writes[index].type == BLEConnection::WriteType::withResponse)
            barriers.append(index + 1);
    }
    EXPECT_THAT(barriers, ElementsAre(23, 28));
    EXPECT_THAT(lines, HasText("BLE: mtuChunk=182 payload=5000 chunks=28 mode=print/windowed-barrier"));
    EXPECT_FALSE(printer.connection);
}

TEST_F(LETransport, OnlyAFailedFirstBarrierFallsBackAndNoByteIsSentTwice) {
    const QByteArray job = numberedBytes(9000);
    const Outcome fellBack = Outcome::success("Sent over Bluetooth LE (9000 bytes, unacked fallback).");
    // 9000 bytes make 50 chunks, with barriers at 23, 46 and 50. If the first fails, the rest goes
    // out unacknowledged. If the second fails, the job fails: a withheld chunk did arrive, hence
    // 46 chunks, and a rejected one did not, hence 45. A printer that takes only acknowledged
    // writes leaves nothing to fall back to, so its job ends with the first chunk.
    const struct {
        QList<FakeBLEDevice::Acknowledgement> acknowledgements;
        bool takesOnlyAcknowledgedWrites;
        Outcome outcome;
        int bytesReceived;
    } cases[] = {
        {{rejected}, false, fellBack, 9000},
        {{withheld}, false, fellBack, 9000},
        {{given, withheld}, false, stalled, 46 * 182},
        {{given, rejected}, false, stalled, 45 * 182},
        {{withheld}, true, stalled, 182},
    };
    FakeBLEDevice& printer = bluetooth.central.addPrinter(target);
    for (const auto& each : cases) {
        // One printer serves all the cases, so its writes are emptied before each of them.
        printer.writes.clear();
        printer.acknowledgements = each.acknowledgements;
        printer.services[0].characteristics[0].canWriteWithoutResponse = !each.takesOnlyAcknowledgedWrites;
        EXPECT_EQ(print(job), each.outcome);
        EXPECT_EQ(printer.received(), job.left(each.bytesReceived));
    }
}

TEST_F(LETransport, AChunkThatTheSystemLosesFailsTheJob) {
    // 1000 bytes make 6 chunks and stay below the first mark of 4096, so only the barrier at the
    // job's end can show that earlier chunks were lost.
    bluetooth.central.addPrinter(target).losesUnacknowledgedWrites = true;
    EXPECT_EQ(print(numberedBytes(1000)), stalled);
}

TEST_F(LETransport, WrongPrintersAreTriedOnceAndTheRightOneIsRemembered) {
    const FakeBLEDevice& wrong = bluetooth.central.addPrinter("DC:0D:30:00:00:02");
    const FakeBLEDevice& nonsense = bluetooth.central.addPrinter("not a MAC");
    FakeBLEDevice& right = bluetooth.central.addPrinter("dc1d30000001"); // The second byte does not count.
    // The right printer refuses once and is tried again, while a device with another serial is
    // not.
    right.connectionsToRefuse = 1;

    EXPECT_TRUE(print("one").ok);
    const int scans = bluetooth.central.scans;
    EXPECT_TRUE(print("two").ok);
    // The second job goes straight to the remembered device, without a scan.
    EXPECT_EQ(bluetooth.central.scans, scans);
    EXPECT_EQ(wrong.connections, 1);

    transport.invalidateIdentityCache();
    EXPECT_TRUE(print("three").ok);
    // With the memory emptied the search starts afresh and meets the wrong printer once more.
    EXPECT_EQ(wrong.connections, 2);
    EXPECT_EQ(right.received(), "onetwothree");
    EXPECT_EQ(wrong.received() + nonsense.received(), "");
}

TEST_F(LETransport, ARememberedDeviceGetsNothingUntilItHasSaidAgainWhoItIs) {
    FakeBLEDevice& remembered = bluetooth.central.addPrinter(target);
    const struct {
        QByteArray serial;
        bool isAskedAgain; // A serial that could not be read says nothing either way.
    } cases[] = {{"DC:0D:30:00:00:02", false}, {"", true}};
    for (const auto& each : cases) {
        // Each round learns the device anew, so that the serial changed below meets a remembered
        // one.
        transport.invalidateIdentityCache();
        ASSERT_TRUE(print("one").ok);
        remembered.writes.clear();
        remembered.values["2A25"] = each.serial;
        const int connections = remembered.connections;
        const int scans = bluetooth.central.scans;

        EXPECT_FALSE(print("two").ok);
        EXPECT_THAT(remembered.writes, IsEmpty());
        EXPECT_GT(bluetooth.central.scans, scans) << "it should have reconnected first and then looked further";
        // Another serial rules the device out after one connection. An unreadable one leaves it a
        // candidate, so the search that follows connects to it again.
        EXPECT_EQ(remembered.connections > connections + 1, each.isAskedAgain);
        // Puts the right serial back, without which the first job of the next round would fail.
        remembered.values["2A25"] = target;
    }
}

TEST_F(LETransport, AnUnprovedDeviceGetsNothing) {
    EXPECT_THAT(print("label").text, HasText("Couldn't connect to the printer — make sure it's on"));

    FakeBLEDevice& anonymous = bluetooth.central.addPrinter(target);
    // Takes away the service that would prove who the device is: it is there, but the job runs out
    // of time without writing to it.
    anonymous.services.removeLast();
    EXPECT_EQ(print("label"), Outcome::failure("BLE timed out."));
    EXPECT_THAT(anonymous.writes, IsEmpty());
}

TEST_F(LETransport, AReplyEndsWithHalfASecondOfSilenceAndOthersMustWait) {
    FakeBLEDevice& printer = bluetooth.central.addPrinter(target);
    printer.reply = QByteArray("\xFF\0Speed", 7);

    auto asking = ask();
    // A second operation is refused, not queued, while the first still listens.
    EXPECT_EQ(print("label"), Outcome::failure("BLE transport busy."));
    clock.advance(450ms);
    // Comes 450 ms into the silence and starts the half second again: after another 450 ms the
    // reply is still open, although 900 ms have gone by.
    printer.notify(": 4\r\nBluetooth PIN: 4711\r\n");
    clock.advance(450ms);
    EXPECT_FALSE(asking.isReady());

    // Both parts are joined and the padding is dropped. The caller gets the PIN, which the logs
    // must not show.
    EXPECT_EQ(await(clock, std::move(asking)), Outcome::success("Speed: 4\r\nBluetooth PIN: 4711\r\n"));
    EXPECT_THAT(lines + logText("printer-io.log"), Not(HasText("PIN: 4711")));

    printer.reply = "\xFF\xFE";
    // Padding alone proves that the printer answered, so it is a success; no bytes at all are a
    // failure.
    EXPECT_EQ(await(clock, ask()), Outcome::success("Command sent (no readable response)."));
    printer.reply.clear();
    EXPECT_EQ(await(clock, ask()), Outcome::failure("BLE: no response received."));
}

TEST_F(LETransport, ASilentPrinterIsAskedThroughItsVendorCharacteristics) {
    FakeBLEDevice& printer = bluetooth.central.addPrinter(target);
    // This characteristic can be read and written but does not notify, so its answer has to be
    // fetched by polling.
    printer.services.append(
        {"E7810A71-73AE-499D-8C15-FAA9AEF0C3F2", {{.uuid = "BEEF", .canRead = true, .canWrite = true}}});
    printer.values["BEEF"] = "Density: 8";

    EXPECT_EQ(await(clock, ask()), Outcome::success("Density: 8")); // Once, though it is polled many times.
    ASSERT_EQ(printer.writes.size(), 2);
    // The question went first to the usual channel and, when that stayed silent, to this one.
    EXPECT_EQ(printer.writes[1].uuid, "BEEF");
    EXPECT_EQ(printer.writes[1].bytes, "ALLCONFIG\r\n");
}

TEST_F(LETransport, TheRadioAndTheLinkCanEndAnOperation) {
    using enum RadioState;
    // `before` holds when the operation starts, `then` comes a second later, and no value leaves
    // the radio as it is. A radio switched on in time lets the operation go on: it then fails only
    // because this printer has no reply set. The last case must stay last, since the check after
    // the loop relies on its reset having emptied the identity cache.
    const struct {
        RadioState before;
        std::optional<RadioState> then;
        const char* text;
    } cases[] = {
        {unknown, poweredOff, "BLE unavailable (4) — check Bluetooth permission/power."},
        {poweredOff, std::nullopt, "Bluetooth isn't responding on this computer (state=4 auth=3) — reset it"},
        {poweredOff, poweredOn, "BLE: no response received."},
        {poweredOn, poweredOff, "Bluetooth turned off or lost permission mid-operation (state=4 auth=3)."},
        {poweredOn, resetting, "Bluetooth reset mid-operation (bluetoothd restarted) — retrying."},
    };
    const FakeBLEDevice& printer = bluetooth.central.addPrinter(target);
    for (const auto& each : cases) {
        bluetooth.radio.setState(each.before);
        auto asking = ask();
        clock.advance(1s);
        if (each.then)
            bluetooth.radio.setState(*each.then);
        EXPECT_THAT(await(clock, std::move(asking)).text, HasText(each.text));
    }

    bluetooth.radio.setState(poweredOn);
    const int scans = bluetooth.central.scans;
    auto asking = ask();
    clock.advance(1s);
    // The link breaks while the reply is awaited, with the radio still on, so the message differs
    // from those above.
    printer.dropConnection();
    EXPECT_EQ(await(clock, std::move(asking)), Outcome::failure("BLE: disconnected mid-print."));
    EXPECT_EQ(bluetooth.central.scans, scans + 1) << "the reset should have made it forget the device";
}

TEST_F(LETransport, TheDiagnosticScanListsEveryDeviceAndInspectsTheHinted) {
    // The literal is split because a hex escape takes in all the hex digits after it: "3" would
    // otherwise become part of \xAB. Of these nine bytes the scan shows the first eight.
    bluetooth.central.addPrinter(target).peripheral.manufacturerData = "\x01\xAB"
                                                                       "3456789";
    bluetooth.central.devices.push_back({.peripheral = {.identifier = "OTHER", .rssi = -90}});

    QStringList found;
    // The hint "tq77" fits TQ7731 whatever its case. The empty one must fit nothing, or the
    // unnamed device would be connected to as well.
    await(clock, bluetooth.services.bleScan.run(14s, {"", "tq77"}, [&](const QString& line) { found.append(line); }));

    EXPECT_THAT(found, testing::IsSupersetOf({
                           "BLE found: name='TQ7731' rssi=-60 id=DEVICE-1 "
                           "adv-services=[49535343-FE7D-4AE5-8FA9-9FAFD205E455] mfg=[01 AB 33 34 35 36 37 38]",
                           "BLE found: name='(no name)' rssi=-90 id=OTHER adv-services=[] mfg=[]",
                           "BLE   char 49535343-8841-43F4-A8D4-ECBE34729BB3  props=[write,writeNoResp]  "
                           "(vendor — likely the print/data channel)",
                           "BLE service: 180A",
                           "BLE: scan finished (2 peripheral(s) seen)",
                       }));
    EXPECT_EQ(bluetooth.central.devices[1].connections, 0);
    EXPECT_FALSE(bluetooth.central.devices[0].connection);
}

}
