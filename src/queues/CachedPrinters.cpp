/*
 * Turns the registry's entries into two lists of rows and hands them to the installer's state,
 * first the installed printers and then those that still need setup. The first list is also an
 * input to the second: the registry gets it when asked for potential setup interfaces, so it must
 * be complete by then. Both lists are handed over even when empty, while the log gets a line only
 * for a list that holds something.
 */
#include "queues/CachedPrinters.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "platform/NetworkFacts.h"
#include "queues/InstallerLog.h"
#include "queues/InstallerState.h"
#include "registry/PrinterLookupTable.h"
#include "share/SharedEngineInfo.h"

namespace corvane {

namespace {

QString shownMAC(const PrinterLookupEntry& entry, const NetworkFacts& network) {
    const QString& type = entry.connectionType;
    // The type may be spelled as the shown word or as the registry's constant, so each test
    // accepts both.
    if (type == "WiFi" || type == RegistryConnection::wifi)
        return entry.wifiMAC;
    if (type == "Ethernet" || type == RegistryConnection::ethernet)
        return entry.ethernetMAC;
    if (type == "Bluetooth" || type == RegistryConnection::bluetooth)
        return entry.bluetoothMAC;
    // Only a share on this computer's own engine gets a MAC here, that of the computer's primary
    // interface. Another host, a URI that does not parse or a missing primary interface leaves it
    // empty.
    if (type == "IPP") {
        const auto engine = parseIPPShare(entry.deviceURI);
        const auto own = engine && engine->isLocalHost() ? network.primaryInterface() : std::nullopt;
        return own ? normalizeMac(own->mac) : QString();
    }
    // Any other type, the empty one included, prefers the Ethernet MAC; the result may still be
    // empty.
    return entry.ethernetMAC.isEmpty() ? entry.wifiMAC : entry.ethernetMAC;
}

InstalledPrinter asInstalled(const PrinterLookupEntry& entry, const NetworkFacts& network) {
    return {.name = entry.printerName,
            .displayName = entry.displayName,
            .connectionType = PrinterLookupEntry::displayConnectionType(entry.connectionType),
            .ipAddress = entry.ipAddress,
            .macAddress = shownMAC(entry, network),
            .model = entry.model,
            .status = entry.status,
            .serialNumber = entry.serialNumber,
            .deviceURI = entry.deviceURI};
}

}

void publishCachedPrinters(const PrinterLookupTable& registry, const NetworkFacts& network, InstallerState& state,
                           InstallerLog& log) {
    QList<InstalledPrinter> installed;
    for (const PrinterLookupEntry& entry : registry.entries()) {
        if (!entry.printerName.isEmpty())
            installed.append(asInstalled(entry, network));
    }
    state.setInstalledPrinters(installed, InstallerState::ListSource::registry);
    if (!installed.isEmpty())
        log.log(compose("Loaded {} printer(s) from lookup cache (instant display).", installed.size()));

    QList<UnsetPrinter> unset;
    for (const SetupInterface& row : registry.potentialSetupInterfaces(installed)) {
        unset.append({.model = row.model,
                      .connectionType = row.interfaceType,
                      .serialNumber = row.serial,
                      .macAddress = row.macAddress});
    }
    state.setUnsetPrinters(unset);
    if (!unset.isEmpty())
        log.log(compose("Loaded {} printer(s) needing setup from lookup cache.", unset.size()));
}

}
