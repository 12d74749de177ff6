/*
 * Drives automatic pairing, the removal of a pairing and the wait for permission against a fake
 * Bluetooth stack and the test's own clock. The tests set how a fake device behaves, send it
 * requests through the fixture, and judge by the result, the attempts that the device counted, the
 * log lines and the transport left in the settings.
 */
#include "bluetooth/fakes/OfflineBluetooth.h"
#include "kit/ForeignWords.h"
#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

constexpr char mac[] = "00:11:22:33:44:AA";

class AutoPairer : public SandboxTest {
protected:
    // Overwrites the firmware's address in each request, so `pair({})` is already a complete
    // request by address.
    BluetoothAutoPairer::PairResult pair(BluetoothAutoPairer::Request request) {
        request.firmwareMac = mac;
        return await(clock, bluetooth.services.pairer.pairPrinter(request));
    }
    QVariant rememberedTransport() { return defaults.value("btTransport.0011223344AA"); }

    OfflineBluetooth bluetooth{runtime()};
};

}

TEST_F(AutoPairer, PairsByAddressWithThePinAndNeverLogsIt) {
    QString lines;
    bluetooth.services.pairer.diagLog.exchange([&](const QString& line) { lines += line + u'\n'; });
    FakeClassicDevice& printer = bluetooth.classic.addPrinter(mac, false);
    printer.pin = configuration.pairingPIN = "secret";

    // The request's own PIN goes before the configured one: 1234 is not the printer's, so this
    // attempt fails.
    EXPECT_THAT(pair({.pin = "1234"}).message, HasText("Couldn't pair the printer at 00-11-22-33-44-aa automatically"));
    EXPECT_FALSE(rememberedTransport().isValid());

    const auto result = pair({});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.address, "00-11-22-33-44-aa");
    EXPECT_EQ(result.message, "Paired over Bluetooth (PIN secret).");
    EXPECT_EQ(rememberedTransport(), "classic");
    // Answered from the existing pairing: the count stays at 2, one attempt with the wrong PIN and
    // one with the right.
    EXPECT_EQ(pair({}).message, "Already paired.");
    EXPECT_EQ(printer.pairingAttempts, 2);

    EXPECT_THAT(lines, HasText("pair result: paired=true isPaired=true finished=true status=0"));
    // The message for the user may name the PIN, as above; the logs may not.
    EXPECT_THAT(lines + logText("printer-io.log"), Not(HasText("secret")));
}

TEST_F(AutoPairer, ARepairForgetsFirstAndTriesTwice) {
    QString lines;
    bluetooth.services.pairer.diagLog.exchange([&](const QString& line) { lines += line + u'\n'; });
    FakeClassicDevice& printer = bluetooth.classic.addPrinter(mac);
    printer.canBeForgotten = false;
    // The old pairing cannot be removed, so no attempt follows and the user has to remove it by
    // hand.
    auto result = pair({.forceRepair = true});
    EXPECT_THAT(result.message,
                HasText("Open your desktop's Bluetooth settings and remove TQ7731M, then run Bluetooth Setup again"));
    EXPECT_FALSE(result.ok || result.forgotExisting);
    EXPECT_EQ(printer.pairingAttempts, 0);

    printer.canBeForgotten = true;
    printer.finishesPairing = false;
    // Here the removal works but pairing fails twice: `forgotExisting` still tells the caller that
    // the old pairing is gone.
    result = pair({.forceRepair = true});
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.forgotExisting);
    EXPECT_EQ(printer.pairingAttempts, 2);
    // Its debug lines name the calls of this computer's Bluetooth service.
    EXPECT_THAT(lines, testing::AllOf(HasText("unpair: Adapter1.RemoveDevice sent to"),
                                      HasText("BlueZ Device1.Pair status=0"), NamesNoMac()));
}

TEST_F(AutoPairer, AListThatCannotBeReadDoesNotConfirmARemoval) {
    const FakeClassicDevice& printer = bluetooth.classic.addPrinter(mac);
    bluetooth.classic.isListReadable = false;
    EXPECT_FALSE(await(clock, bluetooth.services.pairer.unpair(printer)));
}

TEST_F(AutoPairer, AnInquiryChoosesByClassThenByNameAndRefusesATie) {
    const ClassicDevice printer{.address = "00:00:00:00:00:01", .name = "Left", .majorClass = 6, .minorClass = 4};
    const ClassicDevice nameless{.address = "00:00:00:00:00:02", .majorClass = 6, .minorClass = 0x24};
    const ClassicDevice named{.address = "00:00:00:00:00:03", .name = "tv-7731m"};
    const ClassicDevice phone{.address = "00:00:00:00:00:04", .name = "Phone", .majorClass = 2, .minorClass = 4};
    const ClassicDevice paired{.address = "00:00:00:00:00:05", .name = "TQ", .isPaired = true};
    // A device of major class 6 goes before one that fits only by name, so Left wins the first
    // case. Without one, "tv-7731m" fits the hint 7731M whatever its case. Two of the class are a
    // tie, and the nameless one is listed by its address. Paired devices are passed over.
    const struct {
        QList<ClassicDevice> inRange;
        const char* address;
        const char* message;
    } cases[] = {
        {{phone, named, printer}, "00-00-00-00-00-01", "Paired over Bluetooth"},
        {{paired, phone, named}, "00-00-00-00-00-03", "Paired over Bluetooth"},
        {{printer, nameless}, "", "Found multiple unpaired Bluetooth printers (Left, 00:00:00:00:00:02)."},
        {{phone, paired}, "", "Couldn't find the printer over Bluetooth."},
    };
    for (const auto& each : cases) {
        bluetooth.classic.devices.clear();
        for (const ClassicDevice& device : each.inRange)
            bluetooth.classic.devices.push_back({device});
        const auto result = pair({.modelHint = "7731M", .allowInquiry = true});
        EXPECT_EQ(result.address, each.address);
        EXPECT_THAT(result.message, HasText(each.message));
    }
    EXPECT_FALSE(rememberedTransport().isValid()) << "none of them had the firmware's address";
}

TEST_F(AutoPairer, PermissionIsAwaitedOnlyWhileItIsUndecided) {
    BluetoothPermission& permission = bluetooth.services.permission;
    bluetooth.radio.setAuthorization(BluetoothAuthorization::notDetermined);
    EXPECT_FALSE(await(clock, permission.ensureAuthorized(5s)));

    auto asking = permission.ensureAuthorized(25s);
    // The request is already under way: the grant after 3 s is noticed within 200 ms, and the
    // await without the clock needs no more time.
    clock.advance(3s);
    bluetooth.radio.setAuthorization(BluetoothAuthorization::allowedAlways);
    clock.advance(200ms);
    EXPECT_TRUE(await(std::move(asking)));

    bluetooth.radio.setAuthorization(BluetoothAuthorization::denied);
    // A refusal is an answer, so none of the 25 s is waited.
    EXPECT_FALSE(await(permission.ensureAuthorized(25s)));
}

}
