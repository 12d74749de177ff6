/// What the inventory's steps work with, and the little that they all need to know about a row of the list.
#pragma once

#include "discovery/DiscoveryContext.h"

#include <algorithm>

namespace corvane {

/// The same services as discovery's, which runs inside both of the inventory's passes.
using InventoryContext = DiscoveryContext;

/// Whether this computer reaches the printer itself over Wi-Fi or Ethernet.
[[nodiscard]] inline bool isOnNetwork(const InstalledPrinter& printer) {
    static const QStringList words{"Ethernet", "WiFi", "LAN", "WF"};
    return words.contains(printer.connectionType);
}

[[nodiscard]] inline bool isListed(const QList<InstalledPrinter>& printers, const QString& queueName) {
    return std::ranges::find(printers, queueName, &InstalledPrinter::name) != printers.end();
}

}
