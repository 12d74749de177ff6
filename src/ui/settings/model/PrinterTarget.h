/// The printer that a settings window was opened for, and the ways in which it can be reached. A value, which every
/// part of the window keeps a copy of. The record is the one of that moment. Main thread only.
#pragma once

#include "printer/PrinterManager.h"
#include "ui/widgets/model/AppServices.h"

namespace corvane {

struct PrinterTarget {
    AppServices services;
    InstalledPrinter printer;

    /// Reached directly, without a print queue.
    [[nodiscard]] bool isDriverlessBluetooth() const;
    [[nodiscard]] bool printerReady() const { return printer.status == PrinterConnectionStatus::online; }
    [[nodiscard]] bool usesNetworkPath() const;
    [[nodiscard]] int dpi() const;

    [[nodiscard]] PrinterAddress wiredAddress() const { return {printer.serialNumber, printer.ipAddress}; }
    [[nodiscard]] BluetoothAddress bluetoothAddress() const { return {bluetoothMACForPrinter(), printer.model}; }

    /// Empty when none is known.
    [[nodiscard]] QString bluetoothMACForPrinter() const;

    /// The printer's entry for that connection, or else its first. Nothing for a printer without a serial, which
    /// cannot be told from any other.
    [[nodiscard]] std::optional<PrinterLookupEntry> matchingLookupEntry(const QString& connectionType = "USB") const;

    [[nodiscard]] QCoro::Task<bool> printerOnUSBBus() const;

    /// A Bluetooth printer that is also plugged in is better reached through its cable.
    [[nodiscard]] QCoro::Task<bool> useBluetoothForCommands() const;
};

}
