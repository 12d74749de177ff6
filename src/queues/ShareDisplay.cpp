/*
 * Rewrites the displayed details of a printer that is reached through another computer's engine.
 * The engine found from the device URI gives the serial and transport that form the key into the
 * shares seen, and the share found there supplies the printer's own details.
 */
#include "queues/ShareDisplay.h"

#include "core/Text.h"
#include "queues/QueueOwnership.h"
#include "share/SharedEngines.h"

namespace corvane {

namespace {

QString printerAddress(const QString& serial, const ShareSeen& share, const RegistryEntries& registry) {
    if (!share.velIP.isEmpty())
        return share.velIP;
    for (const PrinterLookupEntry& entry : registry) {
        if (entry.serialNumber.compare(serial, Qt::CaseInsensitive) == 0 && isNetworkEntry(entry) &&
            !entry.ipAddress.isEmpty())
            return entry.ipAddress;
    }
    return {};
}

}

// "Velmora 7731R (Serial:AB12)" becomes "Velmora 7731R (Share)". A name that already ends in
// "(Share)" is kept, so applying this twice adds nothing.
QString sharedDisplayName(const QString& description) {
    const QString name = trimmedBlanks(description.section("(Serial:", 0, 0));
    if (name.isEmpty())
        return "Velmora Printer (Share)";
    return name.endsWith("(Share)") ? name : name + " (Share)";
}

void applyShareDisplay(InstalledPrinter& printer, const SharedEngines& engines, const SharesSeen& seen,
                       const RegistryEntries& registry) {
    const auto engine = engines.sharedEngineInfo(printer.deviceURI);
    if (!engine || engine->isLocalHost())
        return;
    const auto share = seen.find(shareKey(engine->serial, engine->transportKey.value_or("usb")));
    // For a share not seen yet, the subtitle falls back on the engine's host, and any earlier
    // address and MAC are cleared. The status stays as it was.
    if (share == seen.end()) {
        printer.shareSubtitle = ShareSeenStore::subtitle({.host = engine->host, .hostIP = printer.ipAddress});
        printer.displayIP = QString();
        printer.displayMAC = QString();
        return;
    }
    printer.shareSubtitle = ShareSeenStore::subtitle(*share);
    printer.displayIP = engine->transportKey == "lan" ? printerAddress(engine->serial, *share, registry) : QString();
    printer.displayMAC = share->velMAC;
    // Only ever lowers the status: a share that answers keeps the status the caller set.
    if (!share->answering)
        printer.status = PrinterConnectionStatus::offline;
}

}
