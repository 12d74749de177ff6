/*
 * Turns the whole registry into a block of text and appends it to the log at `m_path`. A call
 * first has to pass the throttle; then a log that has grown too large is deleted, the block is
 * built in memory, and it goes to the file in a single append.
 */
#include "registry/RegistryDump.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"

#include <QFile>
#include <QFileInfo>

namespace corvane {

namespace {

constexpr Duration minimumInterval = 60s;
constexpr qint64 maxFileBytes = 5'000'000;

// `lastUpdated` is a plain time and converts to an optional that is set, so "never" can show only
// for the two all-config dates.
QString formatted(std::optional<WallTime> time) {
    return time ? toDateTime(*time).toString("yyyy-MM-dd HH:mm:ss.zzz") : "never";
}

QStringList fieldLines(const PrinterLookupEntry& entry) {
    return {
        "  id:              " + entry.id(),
        "  serialNumber:    " + entry.serialNumber,
        "  brandName:       " + entry.brandName,
        "  model:           " + entry.model,
        "  vendorID:        0x" + hexDigits(quint32(entry.vendorID), 1),
        "  productID:       0x" + hexDigits(quint32(entry.productID), 1),
        "  connectionType:  " + entry.connectionType,
        "  usbPortId:       " + entry.usbPortIdentifier,
        "  printerName:     " + entry.printerName,
        "  displayName:     " + entry.displayName,
        "  deviceURI:       " + entry.deviceURI,
        "  ipAddress:       " + entry.ipAddress,
        "  ethernetMAC:     " + entry.ethernetMAC,
        "  wifiMAC:         " + entry.wifiMAC,
        "  bluetoothMAC:    " + entry.bluetoothMAC,
        "  wifiEnabled:     " + entry.wifiEnabled,
        "  bluetoothEnabled:" + entry.bluetoothEnabled,
        "  ethernetEnabled: " + entry.ethernetEnabled,
        compose("  propertiesVerified: {}", entry.propertiesVerified),
        "  status:          " + toString(entry.status),
        "  firmware:        " + entry.firmware,
        "  speed:           " + entry.speed,
        "  darkness:        " + entry.darkness,
        "  paperWidth:      " + entry.paperWidth,
        "  paperHeight:     " + entry.paperHeight,
        "  gapSize:         " + entry.gapSize,
        "  labelType:       " + entry.labelType,
        "  lastUpdated:     " + formatted(entry.lastUpdated),
        "  lastAllConfig:   " + formatted(entry.lastAllConfigDate),
        compose("  allconfigAttempts:{}/{}", entry.allconfigAttempts, PrinterLookupEntry::maxAllConfigAttempts),
        "  lastAllConfigAttempt:" + formatted(entry.lastAllConfigAttempt),
    };
}

}

void RegistryDump::write(const RegistryEntries& entries, const QString& caller, WallTime now) {
    // Comes before the file is touched or a line is built, so a refused call leaves no trace in
    // the log.
    if (!m_throttle.admit({}, {}, minimumInterval, now))
        return;
    // The size is looked at before the append, so the file can pass the limit by one listing: at
    // 4,999,000 bytes it is kept, a listing of 3,000 bytes takes it to 5,002,000, and the next
    // admitted call deletes it. A missing file has size 0.
    if (QFileInfo(m_path).size() > maxFileBytes)
        QFile::remove(m_path);

    QStringList lines{compose("=== LOOKUP TABLE DUMP [{}] caller: {} ===", formatted(now), caller),
                      compose("Entries: {}", entries.size()), QString()};
    for (qsizetype position = 0; position < entries.size(); ++position)
        lines << compose("--- Entry {} ---", position) << fieldLines(entries[position]) << QString();
    // `join` puts no break after the last item, so this one brings its own: the first ends the
    // line, the second leaves a blank line before the next dump.
    lines << "=== END DUMP ===\n\n";
    Files::append(m_path, lines.join(u'\n').toUtf8());
}

}
