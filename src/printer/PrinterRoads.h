/// Which road leads to a printer, and under which Bluetooth address. Pure.
#pragma once

#include "core/PrinterRecords.h"
#include "registry/PrinterLookupEntry.h"

namespace corvane {

enum class RemoteTransport { usb, network, bluetooth };

/// A printer with no road at all gets `usb`, where it is then not found.
[[nodiscard]] RemoteTransport remoteTransport(const InstalledPrinter& printer, bool isOnUSBBus,
                                              bool isBluetoothMACKnown);

/// From the printer's own row, or else from its other rows or the registry. Unchecked; empty when none is known.
[[nodiscard]] QString bluetoothMAC(const InstalledPrinter& printer, const QList<InstalledPrinter>& installed,
                                   const RegistryEntries& registry);

struct BluetoothMACSources {
    QString deviceURI;
    QString connectionType;
    QString rowMAC;      // Counts only for a Bluetooth row.
    QString lookupBTMAC; // From the registry.
    QString knownBTMAC;  // From the engine's list.
};

/// The first valid address, in the notation in which it was found; empty when there is none.
[[nodiscard]] QString bluetoothMAC(const BluetoothMACSources& sources);

}
