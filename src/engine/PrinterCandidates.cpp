#include "engine/PrinterCandidates.h"

#include "core/IPv4Address.h"
#include "core/Mac.h"

#include <algorithm>

namespace corvane::PrinterCandidates {

namespace {

bool isSameSerial(const QString& first, const QString& second) {
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool isNetworkRow(const LookupRecord& row) {
    return row.connectionType != "USB" && row.connectionType != "BT";
}

}

QList<KnownNetwork> network(const QList<LookupRecord>& registry, const QList<KnownNetwork>& remembered) {
    QList<KnownNetwork> candidates;
    const auto add = [&](KnownNetwork printer) {
        const auto address = IPv4Address::parse(printer.ip);
        if (printer.serial.isEmpty() || !address || address->bits == 0)
            return;
        printer.ip = address->toString();
        if (!candidates.contains(printer))
            candidates.append(printer);
    };

    for (const LookupRecord& row : registry) {
        if (isNetworkRow(row))
            add({row.serialNumber, row.model, row.ipAddress, row.connectionType == "WF"});
    }
    for (const KnownNetwork& printer : remembered) {
        const auto overrules = [&](const KnownNetwork& other) {
            return other.ip == printer.ip ||
                   (isSameSerial(other.serial, printer.serial) && other.isWiFi == printer.isWiFi);
        };
        const auto hasLeft = [&](const LookupRecord& row) {
            return isNetworkRow(row) && row.ipAddress.isEmpty() && isSameSerial(row.serialNumber, printer.serial) &&
                   (row.connectionType == "WF") == printer.isWiFi;
        };
        if (std::ranges::none_of(candidates, overrules) && std::ranges::none_of(registry, hasLeft))
            add(printer);
    }
    return candidates;
}

QList<KnownBluetooth> bluetooth(const QList<LookupRecord>& registry, const QList<KnownBluetooth>& remembered) {
    QList<KnownBluetooth> candidates;
    const auto add = [&](KnownBluetooth printer) {
        printer.mac = normalizeMac(printer.mac);
        const auto overrules = [&](const KnownBluetooth& other) {
            return other.mac == printer.mac || isSameSerial(other.serial, printer.serial);
        };
        const bool hasAddress = !printer.mac.isEmpty() && printer.mac != "00-00-00-00-00-00";
        if (!printer.serial.isEmpty() && hasAddress && std::ranges::none_of(candidates, overrules))
            candidates.append(printer);
    };

    for (const LookupRecord& row : registry)
        add({row.serialNumber, row.model, row.bluetoothMAC});
    std::ranges::for_each(remembered, add);
    return candidates;
}

}
