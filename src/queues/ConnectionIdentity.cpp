/*
 * Tells a printer's connection from indirect clues, taking the first that decides and settling on
 * Ethernet when none points elsewhere. One function needs only a name, a serial and an entry; the
 * other goes from the engine's transport key to the registry's rows and then to the stored known
 * networks.
 */
#include "queues/ConnectionIdentity.h"

#include "link/KnownPrinters.h"
#include "queues/EngineServing.h"

#include <algorithm>

namespace corvane {

QString classifyNetworkConnection(const QString& queueName, const QString& serial,
                                  const std::optional<PrinterLookupEntry>& lookupEntry) {
    if (queueName.contains("WiFi"))
        return "WiFi";
    // Names outrank serials: a queue with "LAN" in its name is Ethernet even if the serial ends in
    // W.
    if (queueName.contains("LAN") || queueName.contains("Ethernet") || serial.endsWith(u'E', Qt::CaseInsensitive))
        return "Ethernet";
    const bool hasOnlyWiFi = lookupEntry && PrinterLookupEntry::isEnabled(lookupEntry->wifiEnabled) &&
                             !PrinterLookupEntry::isEnabled(lookupEntry->ethernetEnabled);
    return serial.endsWith(u'W', Qt::CaseInsensitive) || hasOnlyWiFi ? "WiFi" : "Ethernet";
}

ConnectionIdentity localEngineIdentity(const QString& serial, const std::optional<QString>& transportKey,
                                       const RegistryEntries& registry, const EngineServing& engine,
                                       const Paths& paths) {
    const QString transport = transportKey.value_or(QString());
    if (transport == "usb")
        return {"USB"};
    if (transport == "bt" || transport == "ble")
        return {"Bluetooth"};

    RegistryEntries rows = registry;
    rows.removeIf([&](const PrinterLookupEntry& row) { return row.serialNumber != serial || row.ipAddress.isEmpty(); });
    // Ethernet comes first, so a printer with an addressed row for each gets the Ethernet address.
    for (const QString word : {RegistryConnection::ethernet, RegistryConnection::wifi}) {
        if (const auto row = std::ranges::find(rows, word, &PrinterLookupEntry::connectionType); row != rows.end())
            return {PrinterLookupEntry::displayConnectionType(word), row->ipAddress};
    }

    const QList<KnownNetwork> knownPrinters = KnownNetworkStore::load(KnownNetworkStore::path(paths));
    const auto known = std::ranges::find(knownPrinters, serial, &KnownNetwork::serial);
    const bool isKnown = known != knownPrinters.end();
    // An empty transport rules out WiFi here, even for a printer stored as such. Rows left over
    // have some other connection type, yet their address is still used; without rows, the engine's
    // map is searched by value for the serial, with the stored address as the fallback.
    return {isKnown && known->isWiFi && !transport.isEmpty() ? "WiFi" : "Ethernet",
            rows.isEmpty() ? engine.servingLanIPs().key(serial, isKnown ? known->ip : QString())
                           : rows.first().ipAddress};
}

}
