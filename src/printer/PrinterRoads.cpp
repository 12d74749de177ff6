/*
 * Ranks the ways to reach a printer and digs out its Bluetooth address from whatever records
 * exist. The choice of road and the search for an address are separate: the caller finds out first
 * whether an address is known and passes that in as a flag. Both address searches share one reader
 * of URI schemes, but differ in strictness: one takes the first non-empty value, the other the
 * first that parses as an address.
 */
#include "printer/PrinterRoads.h"

#include "core/Mac.h"

namespace corvane {

namespace {

constexpr char bluetoothRow[] = "Bluetooth";

std::optional<QString> afterBluetoothScheme(const QString& uri) {
    for (const QLatin1String scheme : {QLatin1String("bluetooth://"), QLatin1String("velble://")}) {
        if (uri.startsWith(scheme))
            return uri.sliced(scheme.size());
    }
    return std::nullopt;
}

}

RemoteTransport remoteTransport(const InstalledPrinter& printer, bool isOnUSBBus, bool isBluetoothMACKnown) {
    if (isOnUSBBus)
        return RemoteTransport::usb;
    if (!printer.ipAddress.isEmpty() && printer.ipAddress != "—") // The list's sign for "no address".
        return RemoteTransport::network;
    // Reached only off the bus and without an IP address. A Bluetooth row counts even when its
    // address is unknown.
    return printer.connectionType == bluetoothRow || isBluetoothMACKnown ? RemoteTransport::bluetooth
                                                                         : RemoteTransport::usb;
}

QString bluetoothMAC(const InstalledPrinter& printer, const QList<InstalledPrinter>& installed,
                     const RegistryEntries& registry) {
    if (!printer.macAddress.isEmpty())
        return printer.macAddress;
    if (const auto address = afterBluetoothScheme(printer.deviceURI))
        return *address;
    if (printer.serialNumber.isEmpty())
        return {};
    // The same printer may be installed twice, so a USB row can borrow the address of the
    // Bluetooth row with its serial. The check for an empty serial above keeps two rows without
    // serials from matching each other.
    for (const InstalledPrinter& row : installed) {
        if (row.serialNumber == printer.serialNumber && row.connectionType == bluetoothRow && !row.macAddress.isEmpty())
            return row.macAddress;
    }
    for (const PrinterLookupEntry& entry : registry) {
        if (entry.serialNumber == printer.serialNumber && !entry.bluetoothMAC.isEmpty())
            return entry.bluetoothMAC;
    }
    return {};
}

QString bluetoothMAC(const BluetoothMACSources& sources) {
    const QString inURI = afterBluetoothScheme(sources.deviceURI)
                              .value_or(QString())
                              .replace(u'?', u'/')
                              .section(u'/', 0, 0, QString::SectionSkipEmpty);
    const QString inRow = sources.connectionType == bluetoothRow ? sources.rowMAC : QString();
    for (const QString& candidate : {inURI, sources.lookupBTMAC, sources.knownBTMAC, inRow}) {
        if (!macKey(candidate).isEmpty())
            return candidate;
    }
    return {};
}

}
