/// The fixture of the Bluetooth system tests: a simulated BlueZ with printers to put in its range.
#pragma once

#include "bluetooth/BluetoothServices.h"
#include "kit/HostTest.h"
#include "platform/SystemBluetooth.h"
#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/bluez/SimulatedBlueZ.h"

namespace corvane::test {

/// What one of the product's processes has of Bluetooth, with a bus connection of its own.
struct BluetoothClient {
    explicit BluetoothClient(Runtime runtime) : system(runtime.clock), services(runtime, system.facilities()) {}

    BluetoothServices* operator->() { return &services; }

    SystemBluetooth system;
    BluetoothServices services;
};

class BluetoothHostTest : public HostTest {
protected:
    static QString macOf(const sim::SimulatedPrinter& printer) { return printer.identity().bluetoothMac; }

    /// A job that prints one label with this text.
    static QByteArray labelSaying(const QString& text) { return "^XA^FO10,10^FD" + text.toUtf8() + "^FS^XZ\r\n"; }

    static QStringList textsPrintedBy(const sim::SimulatedPrinter& printer) {
        QStringList texts;
        for (const sim::Label& label : printer.labels())
            texts += label.texts;
        return texts;
    }

    sim::SimulatedPrinter blePrinter{sim::Identity::bluetoothLE()};
    sim::SimulatedPrinter wrongPrinter{sim::Identity::bluetoothLE(2)};
    sim::SimulatedPrinter classicPrinter{sim::Identity::bluetoothClassic()};
    std::optional<sim::SimulatedBlueZ> bluez{std::in_place};
};

}
