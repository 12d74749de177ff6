/*
 * Works out which printer a queue belongs to by combining its device URI, the shared engine that
 * the URI may lead to, and the registry entries. An engine is looked up before the rest of the URI
 * is interpreted, because its answer decides whether this computer reaches the printer itself.
 * Network addresses are the weaker clue, as several printers may be recorded at one. The functions
 * that go over a listing only select or name queues; removing or renaming them is left to the
 * caller.
 */
#include "queues/QueueOwnership.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "queues/DeviceURI.h"
#include "share/SharedEngines.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace corvane {

namespace {

// Serials are gathered in upper case, so entries for "ab12" and "AB12" count as one printer and
// give "AB12". With "AB12" and "CD34" at the same host, the owner is ambiguous and nothing is
// returned.
std::optional<QString> onlySerialAt(const QString& host, const RegistryEntries& entries) {
    QSet<QString> serials;
    for (const PrinterLookupEntry& entry : entries) {
        if (isNetworkEntry(entry) && entry.ipAddress == host)
            serials.insert(entry.serialNumber.toUpper());
    }
    return serials.size() == 1 ? std::optional(*serials.cbegin()) : std::nullopt;
}

}

bool isNetworkEntry(const PrinterLookupEntry& entry) {
    static const QStringList networkWords{"WF", "LAN", "WIFI", "ETHERNET"};
    return networkWords.contains(entry.connectionType, Qt::CaseInsensitive);
}

// Only the entry's MACs are normalized here, so `mac` must come in the form that `normalizeMac`
// gives, or equal addresses would not match.
bool macAgrees(const PrinterLookupEntry& entry, const QString& mac) {
    const QString ethernet = normalizeMac(entry.ethernetMAC);
    const QString wifi = normalizeMac(entry.wifiMAC);
    return (ethernet.isEmpty() && wifi.isEmpty()) || ethernet == mac || wifi == mac;
}

bool QueueOwnership::isVelmoraQueue(const CupsQueue& queue) const {
    return queue.hasMakerIdentifier() || m_engines.sharedEngineInfo(queue.uri);
}

// Engine queues are ruled out first, since their names may be ours as well. On the maker's USB
// device an auto-added name is excluded, because the system may have made that queue.
bool QueueOwnership::hasOurDriver(const CupsQueue& queue) const {
    if (queue.isParked() || m_engines.sharedEngineInfo(queue.uri))
        return false;
    return isOurQueueName(queue.name) || queue.uri.startsWith("velble:", Qt::CaseInsensitive) ||
           (queue.uri.startsWith("usb://TALVORIN/") && !isCupsAutoAddName(queue.name));
}

// An engine on another computer ends the search with nothing, rather than letting its host be
// looked up as a printer's address. An empty "serial=" ends it too. Otherwise the value runs up to
// "&", "/" or a space: "serial=ab12&x=1" gives "AB12".
std::optional<QString> QueueOwnership::queueOwnerSerial(const QString& uri, const RegistryEntries& entries) const {
    if (const auto engine = m_engines.sharedEngineInfo(uri))
        return engine->isLocalHost() ? std::optional(engine->serial.toUpper()) : std::nullopt;

    static const QRegularExpression serialParameter("serial=([^&/ ]*)");
    if (const auto match = serialParameter.match(uri); match.hasMatch())
        return match.capturedLength(1) > 0 ? std::optional(match.captured(1).toUpper()) : std::nullopt;

    const auto host = networkHost(uri);
    return host ? onlySerialAt(*host, entries) : std::nullopt;
}

QueueClaimRule::Evidence QueueOwnership::claimEvidence(const CupsQueue& queue, const QString& serial,
                                                       const QString& mac, const RegistryEntries& entries) const {
    QueueClaimRule::Evidence evidence{.isMakersQueue = isVelmoraQueue(queue), .namedSerial = serialInURI(queue.uri)};
    const auto host = networkHost(queue.uri);
    // The whole registry is read, since this printer's claim and another's can both exist and the
    // rule needs to see both. For claimant and occupant the first matching entry is kept.
    for (const PrinterLookupEntry& entry : entries) {
        const bool isThisPrinters = serialsMatch(entry.serialNumber, serial);
        const bool namesQueue =
            !entry.printerName.isEmpty() && entry.printerName.compare(queue.name, Qt::CaseInsensitive) == 0;
        if (namesQueue && isThisPrinters)
            evidence.claimedByThisPrinter = true;
        else if (namesQueue && !evidence.claimant)
            evidence.claimant = entry.serialNumber;
        // An entry with this address is no occupant if its MAC agrees with the device that
        // answered, or if it has no MAC to compare: neither shows that a different printer is
        // there.
        if (!isThisPrinters && host && isNetworkEntry(entry) && entry.ipAddress == *host && !macAgrees(entry, mac) &&
            !evidence.occupant)
            evidence.occupant = entry.serialNumber;
    }
    return evidence;
}

std::optional<QString> QueueOwnership::findExistingDriver(const QueueList& queues, const QString& model,
                                                          const QString& serial) const {
    const QString device = compose("TALVORIN/TV-{}?serial=", model);
    std::optional<QString> found;
    for (const CupsQueue& queue : queues) {
        const bool isDirect = queue.uri.contains(device) && serialInURI(queue.uri) == serial;
        // The first match is kept until one named "Velmora-..." replaces it. From matching queues
        // "Office", "Velmora-A" and "Desk", in that order, the result is "Velmora-A".
        if ((isDirect || isLocalUSBEngine(queue.uri, serial)) && (!found || queue.name.startsWith("Velmora-")))
            found = queue.name;
    }
    return found;
}

QueueList QueueOwnership::engineQueues(const QueueList& queues, const std::optional<QString>& serial) const {
    QueueList found;
    for (const CupsQueue& queue : queues) {
        const auto engine = m_engines.sharedEngineInfo(queue.uri);
        if (engine && engine->isLocalHost() && (!serial || engine->serial == *serial))
            found.append(queue);
    }
    return found;
}

QStringList QueueOwnership::duplicateAutoAddQueuesToReap(const QueueList& queues) const {
    QStringList strays;
    for (const CupsQueue& candidate : queues) {
        if (!candidate.uri.startsWith("usb://") || !isCupsAutoAddName(candidate.name))
            continue;
        // Without a serial in the URI, only a queue of ours with the identical URI proves the
        // duplicate. A stray for which no such queue is listed stays, as it may be the printer's
        // only one.
        const auto serial = serialInURI(candidate.uri);
        const auto servesTheSamePrinter = [&](const CupsQueue& queue) {
            return isOurQueueName(queue.name) &&
                   (queue.uri == candidate.uri || (serial && isLocalUSBEngine(queue.uri, *serial)));
        };
        if (std::ranges::any_of(queues, servesTheSamePrinter))
            strays.append(candidate.name);
    }
    return strays;
}

bool QueueOwnership::isLocalUSBEngine(const QString& uri, const QString& serial) const {
    const auto engine = m_engines.sharedEngineInfo(uri);
    return engine && engine->isLocal(serial, "usb");
}

}
