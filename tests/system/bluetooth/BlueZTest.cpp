/*
 * Exercises the product's Bluetooth services over D-Bus against a simulated BlueZ: reports and
 * jobs over Bluetooth LE, the serial link of classic printers, discovery, pairing and the loss of
 * a link, the radio or the daemon. The client lives in the test's own process, so calls that block
 * go to a worker while this thread awaits them. Expected replies are taken from the simulated
 * printer, and its sessions and labels show what really arrived. The central rule is that a job is
 * repeated only while no label of it can have come out.
 */
#include "bluetooth/BluetoothPrintHealth.h"
#include "bluetooth/PrinterGatt.h"
#include "core/Compose.h"
#include "core/Workers.h"
#include "link/BLESpoolWriter.h"
#include "system/bluetooth/BluetoothHostTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusReply>

namespace corvane::test {

namespace {

class BlueZ : public BluetoothHostTest {
protected:
    // The tests use the services directly, so access to Bluetooth has to be settled before the
    // first of them runs.
    void SetUp() override { ASSERT_TRUE(await(client->permission.ensureAuthorized(patience))); }

    static BluetoothRequest reportFrom(const sim::SimulatedPrinter& printer) {
        return {.btMac = macOf(printer), .data = "ALLCONFIG\r\n", .read = true, .mayResend = true, .timeout = 20s};
    }

    // Submitting lasts until the spool answers, and that spool runs in this process, so the call
    // must not hold up the test's thread.
    Outcome printThroughSpool(const QString& text) {
        return await(onWorker([&] {
            return BLESpoolWriter(paths.spool, clock).submit(macOf(classicPrinter), "7731M", labelSaying(text)).answer;
        }));
    }

    BluetoothClient client{runtime()};
};

}

TEST_F(BlueZ, AReportComesWholeOverASmallMtuFromADeviceThatIsNotAnnouncedAgain) {
    // An MTU of 23 leaves 20 bytes of payload in each notification, so a report of more than 200
    // characters comes in over ten pieces that must be joined.
    bluez->add(blePrinter, {.isCached = true, .isSilentWhenCached = true, .mtu = 23});
    const auto report = [&] {
        return Outcome::success(blePrinter.exchange("ALLCONFIG\r\n", sim::Transport::bluetoothLE));
    };
    // Guards the test itself: a short reply would fit into a few pieces and show little about
    // joining them.
    ASSERT_GT(report().text.size(), 200);

    // Back to back: the second connects while BlueZ is still disconnecting the first.
    EXPECT_EQ(await(client->transport.send(reportFrom(blePrinter))), report());
    EXPECT_TRUE(await(client->transport.send({.btMac = macOf(blePrinter), .data = labelSaying(QString(100, 'x'))})).ok);
    EXPECT_THAT(textsPrintedBy(blePrinter), ElementsAre(QString(100, 'x')));

    // The device's name is readable too, and must not pass for the reply of a printer that takes its time.
    const Outcome expected = report();
    // Set after the expected reply was taken, so the delay concerns just the request that follows.
    blePrinter.setFaults({.replyDelay = 3s});
    EXPECT_EQ(await(client->transport.send(reportFrom(blePrinter))), expected);
    EXPECT_TRUE(eventually([&] { return !bluez->isConnected(blePrinter) && !bluez->isDiscovering(); }));
}

TEST_F(BlueZ, ARememberedDeviceThatNowAnswersAsAnotherPrinterGetsNoByteOfTheJob) {
    const QString mac = macOf(blePrinter);
    bluez->add(blePrinter);
    // This first job is what makes the client remember the device at that address.
    ASSERT_TRUE(await(client->transport.send({.btMac = mac, .data = labelSaying("first")})).ok);

    // Then the two printers' modules are swapped: the remembered address now belongs to another printer, and the
    // printer that the jobs name answers from an address that it has never had.
    sim::SimulatedPrinter& remembered = blePrinter;
    sim::SimulatedPrinter& named = wrongPrinter;
    // The device keeps its place on the bus but now reports the other printer's address as its
    // serial number, which is what tells the two apart.
    bluez->change(remembered, [&](sim::BluetoothModule& module) { module.serialNumber = macOf(named); });
    bluez->add(named, {.serialNumber = mac});
    const QByteArray second = labelSaying("second");

    EXPECT_EQ(await(client->transport.send({.btMac = mac, .data = second})),
              Outcome::success(compose("Sent over Bluetooth LE ({} bytes).", second.size())));
    ASSERT_EQ(remembered.sessions().size(), 2) << "the remembered device should have been asked first";
    // The second session was opened to ask who is there and closed without a byte of the job.
    EXPECT_EQ(remembered.sessions()[1].received, "");
    EXPECT_THAT(textsPrintedBy(remembered), ElementsAre("first"));
    EXPECT_EQ(named.received(), second);
    EXPECT_THAT(textsPrintedBy(named), ElementsAre("second"));

    // And from now on the printer is found where it is.
    EXPECT_TRUE(await(client->transport.send({.btMac = mac, .data = labelSaying("third")})).ok);
    EXPECT_THAT(textsPrintedBy(named), ElementsAre("second", "third"));
    // Still two sessions: the third job went straight to the right device without asking the old
    // one again.
    EXPECT_EQ(remembered.sessions().size(), 2);
}

TEST_F(BlueZ, AJobWhoseLinkBreaksIsSentAgainOnlyWhileNoneOfItsLabelsCanHaveComeOut) {
    bluez->add(blePrinter, {.mtu = 23});
    client->spool.start(BLEPrintSpool::Role::gui);
    // Texts of 60 characters make labels too long for one write at this MTU, so a link can break
    // in the middle of one.
    const QString first(60, 'a');
    const QString second(60, 'b');
    const QByteArray job = labelSaying(first) + labelSaying(second);
    const auto printing = [&] {
        return onWorker(
            [&] { return BLESpoolWriter(paths.spool, clock).submit(macOf(blePrinter), "7731HG", job).answer; });
    };
    // Clears the printer's records, starts the job, lets the event happen while it is under way
    // and then returns the spool's answer. The faults are set by the caller beforehand.
    const auto breakLink = [&](const std::function<void()>& event) {
        blePrinter.forget();
        auto answer = printing();
        event();
        return await(std::move(answer));
    };

    // Before its first byte arrives.
    blePrinter.setFaults({.resetAfter = 0});
    // Waits until the first attempt has been cut off before it removes the fault, so that the
    // repeated attempt is the one that succeeds.
    const Outcome early = breakLink([&] {
        EXPECT_TRUE(eventually([&] { return blePrinter.sessions().value(0).closedAt.has_value(); }));
        blePrinter.setFaults({});
    });
    EXPECT_EQ(early, Outcome::success("OK"));
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({first, second}));
    // One session that broke without a byte and one that printed both labels.
    EXPECT_EQ(blePrinter.sessions().size(), 2);

    const Outcome checkTheLabels = Outcome::failure(
        "ERR The Bluetooth link broke while this job was being sent (BLE: disconnected mid-print.) — check whether the "
        "label came out before you print again.");
    // Inside the second label.
    blePrinter.setFaults({.resetAfter = qsizetype(8 + labelSaying(first).size() + 20)});
    // The first label takes 14 + 60 + 8 = 82 bytes, so the link breaks after 8 + 82 + 20 = 110,
    // beyond the first label and short of the end of the second. A repeat would print the first
    // label twice, so the job fails with advice instead.
    EXPECT_EQ(breakLink([] {}), checkTheLabels);
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({first}));
    EXPECT_EQ(blePrinter.sessions().size(), 1);

    // After the last byte, while the printer has not yet acknowledged it.
    blePrinter.setFaults({});
    bluez->change(blePrinter, [](sim::BluetoothModule& module) { module.withholdsAcknowledgement = 1; });
    // Both labels are out when the link drops, but without the acknowledgement the client cannot
    // know it. It has to report doubt and not send again.
    EXPECT_EQ(breakLink([&] {
                  EXPECT_TRUE(eventually([&] { return blePrinter.labelCount() == 2; }));
                  bluez->dropLink(blePrinter);
              }),
              checkTheLabels);
    EXPECT_EQ(textsPrintedBy(blePrinter), QStringList({first, second}));
    EXPECT_EQ(blePrinter.sessions().size(), 1);
}

TEST_F(BlueZ, AScanAndAnInquiryShareOneDiscovery) {
    bluez->add(blePrinter);
    bluez->add(classicPrinter);
    std::optional<BLEPeripheral> peripheral;
    QList<ClassicDevice> devices;
    // Both activities are kept in variables because resetting them is what ends them; they run
    // side by side from here.
    BluetoothActivity scan = client->platform.central.scan(PrinterGatt::scanServices(),
                                                           [&](const BLEPeripheral& each) { peripheral = each; });
    BluetoothActivity inquiry =
        client->platform.classic.startInquiry([&](const ClassicDevice& each) { devices.append(each); });
    ASSERT_TRUE(eventually([&] { return peripheral && !devices.isEmpty(); }));

    EXPECT_EQ(peripheral->name, blePrinter.identity().bluetoothName());
    EXPECT_EQ(peripheral->rssi, -58);
    EXPECT_EQ(peripheral->manufacturerData, "\xF0\xFFTV");
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(std::pair(devices[0].majorClass, devices[0].minorClass), std::pair(6, 0x24));

    scan.reset();
    inquiry.reset();
    // Checked after both have ended, as the discovery is shared and has to serve whichever of them
    // is left.
    EXPECT_TRUE(eventually([&] { return !bluez->isDiscovering(); }));
}

TEST_F(BlueZ, AnOperationEndsWithItsLinkTheRadioOrTheDaemonAndTheNextOneWorks) {
    bluez->add(blePrinter);
    // Makes the printer silent and waits until the request has reached it. The event thus strikes
    // an operation that is waiting for its reply, and the text says how that operation ended.
    const auto interruptedBy = [&](const std::function<void()>& event) {
        blePrinter.forget();
        blePrinter.setFaults({.silent = true});
        auto asking = client->transport.send(reportFrom(blePrinter));
        EXPECT_TRUE(eventually([&] { return blePrinter.count("ALLCONFIG") == 1; }));
        event();
        return await(std::move(asking)).text;
    };
    EXPECT_EQ(interruptedBy([&] { bluez->dropLink(blePrinter); }), "BLE: disconnected mid-print.");
    EXPECT_THAT(interruptedBy([&] { bluez->setPowered(false); }), HasText("turned off or lost permission"));
    bluez->setPowered(true);
    // Destroying the simulated daemon takes its name off the bus, which the client notices as a
    // stop of the service.
    EXPECT_THAT(interruptedBy([&] { bluez.reset(); }), HasText("bluetoothd restarted"));
    EXPECT_FALSE(client->permission.isAuthorized());
    EXPECT_EQ(client->permission.block(), BluetoothBlock::serviceStopped);
    EXPECT_FALSE(client->platform.classic.pairedDevices());
    // A process that starts while nothing owns BlueZ's name is told that the service is not running.
    BluetoothClient late(runtime());
    EXPECT_FALSE(await(late->permission.ensureAuthorized(patience)));
    // The older client saw the service go and reports it as stopped; this one never saw it and
    // reports it as missing.
    EXPECT_EQ(late->permission.block(), BluetoothBlock::serviceMissing);

    blePrinter.setFaults({});
    // The new daemon knows no devices, so the printer has to be added again. The client is the
    // same as before and must recover without being rebuilt.
    bluez.emplace().add(blePrinter);
    EXPECT_THAT(await(client->transport.send(reportFrom(blePrinter))).text, HasText("Density"));
    EXPECT_TRUE(client->permission.isAuthorized());
    EXPECT_EQ(client->permission.block(), BluetoothBlock::none);
}

TEST_F(BlueZ, AnUnpairedPrinterIsRecordedUntilItHasBeenPairedAndPrints) {
    // Reads the record from disk at each call, so it shows what the spool has written by then.
    const auto failure = [&] { return BluetoothPrintHealth::load(BluetoothPrintHealth::path(paths), clock.now()); };
    sim::SimulatedPrinter bystander(sim::Identity::bluetoothClassic(2));
    // A paired printer that no job names. A choice of "the paired one" in place of the address
    // would show up in its sessions.
    bluez->add(bystander, {.isPaired = true});
    bluez->add(classicPrinter, {.heardAfter = 300ms});
    client->spool.start(BLEPrintSpool::Role::gui);

    EXPECT_THAT(printThroughSpool("early").text, HasText("ERR The printer is not paired"));
    ASSERT_TRUE(failure());
    EXPECT_EQ(failure()->kind, BluetoothPrintFailure::Kind::notPaired);

    // A wrong PIN has to fail without spoiling the attempt after it, which gives no PIN and
    // succeeds.
    EXPECT_FALSE(await(client->pairer.pairPrinter({.firmwareMac = macOf(classicPrinter), .pin = "9999"})).ok);
    EXPECT_TRUE(await(client->pairer.pairPrinter({.firmwareMac = macOf(classicPrinter)})).ok);
    EXPECT_TRUE(bluez->isPaired(classicPrinter));

    EXPECT_EQ(printThroughSpool("paired"), Outcome::success("OK"));
    EXPECT_TRUE(eventually([&] { return textsPrintedBy(classicPrinter) == QStringList{"paired"}; }));
    // The job that printed has cleared the failure recorded by the early one.
    EXPECT_FALSE(failure());

    // The printer is already paired here, so the old pairing has to be forgotten first; the result
    // reports that, and the link must work afterwards.
    const auto repaired =
        await(client->pairer.pairPrinter({.firmwareMac = macOf(classicPrinter), .forceRepair = true}));
    EXPECT_TRUE(repaired.ok && repaired.forgotExisting) << repaired.message;
    EXPECT_THAT(await(client->classicLink.sendBluetoothData(reportFrom(classicPrinter))).text, HasText("Density"));

    EXPECT_THAT(bystander.sessions(), IsEmpty());
    EXPECT_THAT(logText("printer-io.log") + logText("structured.log"), Not(HasText("PIN 0000")));
    // The bystander is local to this test and would be destroyed before the fixture's BlueZ, which
    // was given it. BlueZ therefore has to go first.
    bluez.reset();
}

TEST_F(BlueZ, TwoProcessesTakeTurnsOnTheSerialLinkAndABrokenLinkIsAFailure) {
    bluez->add(classicPrinter, {.isPaired = true});
    // Has a bus connection of its own and so stands for a second process using the same printer.
    BluetoothClient other(runtime());
    const auto send = [&](BluetoothClient& from, const QByteArray& data) {
        // A client learns of the pairing from the bus in its own time, so sending waits until this
        // one knows it.
        EXPECT_TRUE(eventually([&] { return from->classicLink.isClassicPaired(macOf(classicPrinter)); }));
        return await(from->classicLink.sendBluetoothData({.btMac = macOf(classicPrinter), .data = data}));
    };

    EXPECT_TRUE(send(client, labelSaying("one")).ok);
    EXPECT_TRUE(send(other, labelSaying("two")).ok);
    EXPECT_TRUE(eventually([&] { return textsPrintedBy(classicPrinter) == QStringList{"one", "two"}; }));

    // All of it fits into the socket, so only waiting for the transmission can tell, and then not whether the label
    // came out.
    classicPrinter.setFaults({.bytesPerSecond = 2000, .resetAfter = 1500});
    // The label has 20,022 bytes. At 2,000 bytes a second the link breaks after 1,500, in under a
    // second, with most of the job still unsent.
    EXPECT_THAT(send(other, labelSaying(QString(20'000, 'x'))).text,
                HasText("(Bluetooth Classic: the printer did not take all of it) — check whether the label came out "
                        "before you print again."));
}

TEST_F(BlueZ, ThePinIsToldOnlyToBlueZAndOnlyForThePrinterBeingPaired) {
    sim::SimulatedPrinter intruder(sim::Identity::bluetoothClassic(2));
    bluez->add(intruder, {.isCached = true});
    bluez->add(classicPrinter, {.isCached = true});
    // BlueZ names a device's object after its address with underscores for colons, so AA:BB
    // becomes dev_AA_BB.
    const QString device = "/org/bluez/hci0/dev_" + macOf(classicPrinter).replace(u':', u'_');
    // Pairing needs a device that the client already knows, so it is looked up first.
    ASSERT_TRUE(await(client->platform.classic.deviceAt(macOf(classicPrinter))));
    const BluetoothActivity pairing = client->platform.classic.startPairing(macOf(classicPrinter), "0000", [](int) {});

    const QDBusConnection stranger = QDBusConnection::systemBus();
    QStringList answers;
    // Unique bus names contain a colon and well-known ones do not. All unique names are asked,
    // since the test does not know which connection holds the agent.
    for (const QString& name : stranger.interface()->registeredServiceNames().value().filter(":")) {
        auto question =
            QDBusMessage::createMethodCall(name, "/com/velmora/corvane/agent", "org.bluez.Agent1", "RequestPinCode");
        // Asynchronous because the agent lives in this very process: a blocking call would keep it
        // from answering.
        const QDBusPendingCall answer =
            stranger.asyncCall(question << QVariant::fromValue(QDBusObjectPath(device)), 3000);
        ASSERT_TRUE(eventually([&] { return answer.isFinished(); }));
        EXPECT_TRUE(answer.isError()) << name;
        answers.append(answer.error().name());
    }
    // Connections without an agent fail with other errors. At least one Rejected shows that the
    // agent itself was reached and refused the stranger.
    EXPECT_THAT(answers, Contains("org.bluez.Error.Rejected"));
    // The refused questions must not have disturbed the real pairing, which was running all the
    // while.
    EXPECT_TRUE(eventually([&] { return bluez->isPaired(classicPrinter); }));

    auto gotThePin = bluez->askToPair(intruder);
    // BlueZ itself asks here, but for a printer that nobody is pairing, and so gets no PIN. The
    // wait is on a worker because this thread has to serve the agent.
    EXPECT_FALSE(await(onWorker([&] { return gotThePin.get(); })));
    // Ends BlueZ while the intruder, a local of this test, still exists.
    bluez.reset();
}

}
