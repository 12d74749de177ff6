/// Finds the interfaces of a printer on USB that could have a queue and have none. Pure rules.
#pragma once

#include "registry/PrinterLookupEntry.h"

namespace corvane {

struct SetupInterface {
    QString serial;
    QString model;
    QString interfaceType; // "WiFi", "Ethernet" or "Bluetooth".
    QString macAddress;    // Possibly empty.

    bool operator==(const SetupInterface&) const = default;
};

/// One row for each such interface of each printer on USB: one whose USB queue is online, or is stopped while the
/// printer is on `usbBus`. A stop keeps the queue's jobs, not its printer: the printer's other interfaces
/// are no less there to set up.
[[nodiscard]] QList<SetupInterface> potentialSetupInterfaces(const RegistryEntries& entries,
                                                             const QList<InstalledPrinter>& installed,
                                                             const QList<PrinterInfo>& usbBus = {});

/// The serial of the only printer of `model`, among those met on USB, that has the interface switched on: the one
/// to which a network queue without a serial must belong. `interface` is "Ethernet"; any other word means Wi-Fi.
[[nodiscard]] std::optional<QString> uniqueOwner(const QString& model, const QString& interface,
                                                 const RegistryEntries& entries);

}
