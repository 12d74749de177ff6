/*
 * Merges the registry's rows, the engine's own sightings and its memory into lists of addresses to
 * try, strongest source first. `network` and `bluetooth` each append through a local `add`, which
 * drops entries without a serial or a usable address, so the order of the loops decides which
 * source wins. `stands` tells whether a sighting is still newer than what the registry says.
 * Nothing is kept between calls.
 */
#include "engine/PrinterCandidates.h"

#include "core/IPv4Address.h"
#include "core/Mac.h"

#include <algorithm>

namespace corvane::PrinterCandidates {

namespace {

bool isSameSerial(const QString& first, const QString& second) {
    return first.compare(second, Qt::CaseInsensitive) == 0;
}

bool isRowOf(const LookupRecord& row, const KnownNetwork& printer) {
    return row.isNetwork() && isSameSerial(row.serialNumber, printer.serial) &&
           (row.connectionType == "WF") == printer.isWiFi;
}

}

bool stands(const Sighting& sighting, const QList<LookupRecord>& registry) {
    // Rounded down so that a row stamped within the same second outdoes the sighting: one seen at
    // 12:00:05.7 counts as 12:00:05, and a row of 12:00:05 ends it. A row without a time never
    // does.
    const WallTime second = std::chrono::floor<std::chrono::seconds>(sighting.seenAt);
    return std::ranges::none_of(registry, [&](const LookupRecord& row) {
        const bool speaksOfIt =
            isRowOf(row, sighting.printer) || (row.isNetwork() && row.ipAddress == sighting.printer.ip);
        return speaksOfIt && row.lastUpdated && *row.lastUpdated >= second;
    });
}

QList<KnownNetwork> network(const QList<LookupRecord>& registry, const QList<KnownNetwork>& remembered,
                            const QList<Sighting>& sightings) {
    QList<KnownNetwork> candidates;
    const auto add = [&](KnownNetwork printer) {
        const auto address = IPv4Address::parse(printer.ip);
        if (printer.serial.isEmpty() || !address || address->bits == 0)
            return;
        // Put into the parser's own spelling before it is compared with the candidates already
        // there.
        printer.ip = address->toString();
        if (!candidates.contains(printer))
            candidates.append(printer);
    };

    for (const LookupRecord& row : registry) {
        if (!row.isNetwork())
            continue;
        const KnownNetwork listed{row.serialNumber, row.model, row.ipAddress, row.connectionType == "WF"};
        const auto seen = std::ranges::find_if(sightings, [&](const Sighting& sighting) {
            return sighting.isByMAC && isRowOf(row, sighting.printer) && stands(sighting, registry);
        });
        add(seen == sightings.cend() ? listed : seen->printer);
    }
    for (const Sighting& sighting : sightings) {
        const auto listsIt = [&](const LookupRecord& row) { return isRowOf(row, sighting.printer); };
        // A sighting by MAC whose interface has a row was already considered in that row's place
        // above.
        if ((!sighting.isByMAC || std::ranges::none_of(registry, listsIt)) && stands(sighting, registry))
            add(sighting.printer);
    }
    for (const KnownNetwork& printer : remembered) {
        const auto overrules = [&](const KnownNetwork& other) {
            return other.ip == printer.ip ||
                   (isSameSerial(other.serial, printer.serial) && other.isWiFi == printer.isWiFi);
        };
        // A row with an empty address yields no candidate of its own, so `overrules` alone could
        // let the remembered address back in.
        const auto hasLeft = [&](const LookupRecord& row) { return isRowOf(row, printer) && row.ipAddress.isEmpty(); };
        if (std::ranges::none_of(candidates, overrules) && std::ranges::none_of(registry, hasLeft))
            add(printer);
    }
    return candidates;
}

QList<KnownBluetooth> bluetooth(const QList<LookupRecord>& registry, const QList<KnownBluetooth>& remembered) {
    QList<KnownBluetooth> candidates;
    const auto add = [&](KnownBluetooth printer) {
        printer.mac = normalizeMac(printer.mac);
        // The first entry for a MAC or a serial wins, which is why the registry's rows go in
        // before the remembered printers.
        const auto overrules = [&](const KnownBluetooth& other) {
            return other.mac == printer.mac || isSameSerial(other.serial, printer.serial);
        };
        const bool hasAddress = !usableMacKey(printer.mac).isEmpty();
        if (!printer.serial.isEmpty() && hasAddress && std::ranges::none_of(candidates, overrules))
            candidates.append(printer);
    };

    for (const LookupRecord& row : registry)
        add({row.serialNumber, row.model, row.bluetoothMAC});
    std::ranges::for_each(remembered, add);
    return candidates;
}

}
