#include "inventory/ConnectionDisplay.h"

#include "platform/SystemWords.h"

#include <QHash>

#include <algorithm>

namespace corvane {

QString connectionLabel(const QString& connectionType) {
    static const QHash<QString, QString> labels{
        {"USB", "USB"},
        {"WIFI", "Wi-Fi"},
        {"WF", "Wi-Fi"},
        {"WI-FI", "Wi-Fi"},
        {"ETHERNET", "LAN (Ethernet)"},
        {"LAN", "LAN (Ethernet)"},
        {"ETH", "LAN (Ethernet)"},
        {"BLUETOOTH", "Bluetooth"},
        {"BT", "Bluetooth"},
        {"BLE", "Bluetooth"},
        {"BONJOUR", "Network (shared)"},
    };
    return labels.value(connectionType.toUpper(), connectionType);
}

QString connectionWord(const QString& connectionType) {
    return connectionType == "Bonjour" ? QString(SystemWords::here().serviceDiscovery) : connectionType;
}

QList<InstalledPrinter> driverInstances(const UnresponsivePrinter& printer, QList<InstalledPrinter> installed) {
    installed.removeIf(
        [&](const InstalledPrinter& row) { return printer.serial.isEmpty() || row.serialNumber != printer.serial; });
    const QString label = connectionLabel(printer.connectionType);
    std::stable_partition(installed.begin(), installed.end(),
                          [&](const InstalledPrinter& row) { return connectionLabel(row.connectionType) == label; });
    return installed;
}

}
