/*
 * Answers from the printer's record, the registry and the USB bus by which path a printer can be
 * reached. The record's connection type and address settle most of it; only the questions about
 * the cable have to wait for an answer.
 */
#include "ui/settings/model/PrinterTarget.h"

#include "core/Text.h"
#include "label/PrinterResolution.h"
#include "link/KnownPrinters.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

bool PrinterTarget::isDriverlessBluetooth() const {
    return printer.connectionType == u"Bluetooth" && printer.name.isEmpty();
}

// Whatever is neither USB nor Bluetooth counts as network, provided that it has an address. An
// Ethernet record without one gives false.
bool PrinterTarget::usesNetworkPath() const {
    const QString kind = printer.connectionType.toUpper();
    return kind != u"USB" && kind != u"BLUETOOTH" && !printer.ipAddress.isEmpty();
}

int PrinterTarget::dpi() const {
    return PrinterResolution::dpi(printer.model);
}

// Gathers the addresses from the record, the registry and the store of known Bluetooth printers,
// leaving a source blank where it has none. The choice between them is made by bluetoothMAC.
QString PrinterTarget::bluetoothMACForPrinter() const {
    const auto entry = matchingLookupEntry();
    const auto known = KnownBluetoothStore::load(KnownBluetoothStore::path(services.runtime.paths));
    const auto record = std::ranges::find(known, printer.serialNumber, &KnownBluetooth::serial);
    return bluetoothMAC({.deviceURI = printer.deviceURI,
                         .connectionType = printer.connectionType,
                         .rowMAC = printer.macAddress,
                         .lookupBTMAC = entry ? entry->bluetoothMAC : QString(),
                         .knownBTMAC = record == known.end() ? QString() : record->mac});
}

std::optional<PrinterLookupEntry> PrinterTarget::matchingLookupEntry(const QString& connectionType) const {
    return services.lookupTable.findPreferring(printer.serialNumber, connectionType);
}

QCoro::Task<bool> PrinterTarget::printerOnUSBBus() const {
    return services.printerManager.serialOnUSBBus(printer.serialNumber);
}

// The bus is asked only for a Bluetooth printer; for others the first test already gives false.
QCoro::Task<bool> PrinterTarget::useBluetoothForCommands() const {
    co_return printer.connectionType == u"Bluetooth" && !co_await printerOnUSBBus();
}

}
