/*
 * Checks the record of the last failed Bluetooth print: how it is written, aged, dismissed,
 * cleared and read strictly, and how a CUPS queue is matched to a printer. Times are passed in, so
 * the tests choose them freely.
 */
#include "bluetooth/BluetoothPrintHealth.h"
#include "kit/Sandbox.h"

namespace corvane::test {

using namespace BluetoothPrintHealth;
using Kind = BluetoothPrintFailure::Kind;
using PrintHealth = SandboxTest;

TEST_F(PrintHealth, ARecordShowsForAnHourUntilDismissedOrItsPrinterPrints) {
    const QString file = path(paths);
    const WallTime at = clock.now();
    // The address is stored in capitals without separators and the time in whole seconds: the 700
    // ms are gone when it is read back.
    record("aa:bb:cc:dd:ee:ff", "7731M", "NOT PAIRED, and timed out", at + 700ms, file);

    // The reason names both a missing pairing and a timeout; the missing pairing decides the kind.
    const BluetoothPrintFailure failure{"AABBCCDDEEFF", "7731M", Kind::notPaired, "NOT PAIRED, and timed out", at};
    EXPECT_EQ(load(file, at + 3600s), failure);
    EXPECT_FALSE(load(file, at + 3601s));
    EXPECT_EQ(visible(failure, at - 1s), failure);
    // A dismissal covers a record of the same second; only a later record shows again.
    EXPECT_FALSE(visible(failure, at));

    clear("aa:bb:cc:dd:ee:00", file);
    EXPECT_TRUE(load(file, at));
    clear("AA-BB-CC-DD-EE-FF", file);
    EXPECT_FALSE(QFile::exists(file));

    EXPECT_EQ(classify("BLE: couldn't reach the printer."), Kind::connection);
    EXPECT_EQ(classify("Out of paper"), Kind::other);
}

TEST_F(PrintHealth, AFileInAnotherFormIsNoRecord) {
    const QByteArray sound = R"({"mac":"","model":"","kind":"other","reason":"r","at":"2026-03-01T09:30:00Z"})";
    const auto loads = [&](const QByteArray& content) {
        writeFile(file("record"), content);
        // The epoch lies long before the record's time, so its age cannot be why it is refused.
        return load(file("record"), WallTime()).has_value();
    };
    EXPECT_TRUE(loads(sound));
    // Each replacement breaks one thing: an unknown kind, a fraction of a second, a number for a
    // string, a missing key.
    for (const auto& [from, to] : {std::pair{"other", "odd"}, {"00Z", "00.5Z"}, {"\"r\"", "1"}, {"model", "m"}})
        EXPECT_FALSE(loads(QByteArray(sound).replace(from, to))) << to;
}

TEST_F(PrintHealth, FindsTheQueueThatServesAPrinterOverBluetooth) {
    // An address matches in any spelling, even with a space after it. An IPP queue matches on any
    // host, by port 6311, the model whatever its case, and an ending of "ble" or "bt".
    const std::pair<const char*, bool> uris[] = {
        {"bluetooth://AABBCCDDEEFF", true},
        {"velble://aa-bb-cc-dd-ee-ff ", true},
        {"velble://aa-bb-cc-dd-ee-00", false},
        {"ipp://localhost:6311/ipp/print/7731m1/ble", true},
        {"ipp://other:6311/ipp/print/7731M1/bt", true},
        {"ipp://localhost:6311/ipp/print/7731M1/usb", false},
        {"ipp://localhost:6311/ipp/print/7731M1", false},
        {"ipp://localhost:631/ipp/print/7731M1/bt", false},
    };
    for (const auto& [uri, matches] : uris) {
        const QString lpstat = QString("device for Office: socket://10.0.0.1\ndevice for Label-1: ") + uri + "\n";
        EXPECT_EQ(bluetoothQueue(lpstat, "aa:bb:cc:dd:ee:ff", "7731M1").value_or(""), matches ? "Label-1" : "") << uri;
        // An empty address and model must match nothing, or any queue would do.
        EXPECT_FALSE(bluetoothQueue(lpstat, "", "")) << uri;
    }
}

}
