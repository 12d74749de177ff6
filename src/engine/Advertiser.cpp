/*
 * Decides which shared queues to publish, builds their TXT records and hands Bonjour the complete
 * list when it differs from the last one. A network queue is left out while the election names a
 * leader for its serial; queues on other transports take no part in the election. Whole
 * advertisements are compared, so a change in a single TXT value, such as the host's address, is
 * enough to publish again.
 */
#include "engine/Advertiser.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "engine/EngineLog.h"
#include "engine/EngineOptions.h"
#include "platform/NetworkFacts.h"
#include "platform/SystemWords.h"
#include "share/ShareLeaderMonitor.h"
#include "share/StableUUID.h"

namespace corvane {

namespace {

bool isOnNetwork(const ServedQueue& queue) {
    return queue.transport.kind == EngineTransport::Kind::network;
}

// A set, so a printer that is served at several network addresses counts once in the election.
QSet<QString> networkSerials(const QList<ServedQueue>& queues) {
    QSet<QString> serials;
    for (const ServedQueue& queue : queues) {
        if (isOnNetwork(queue))
            serials.insert(queue.printer.serial);
    }
    return serials;
}

/// The address of the interface that the queue prints through; over USB, that of the printer's network interface.
QString publishedMAC(const ServedQueue& queue) {
    const ServedPrinter& printer = queue.printer;
    if (queue.transport.isBluetooth())
        return normalizeMac(queue.transport.address);
    // On the network, an address among the printer's WiFi addresses means WiFi and another means
    // Ethernet. Over USB the Ethernet MAC is preferred, and the WiFi one serves only when there is
    // none.
    const bool isWiFi = isOnNetwork(queue) ? printer.wifiIPs.contains(queue.transport.address)
                                           : normalizeMac(printer.ethernetMAC).isEmpty();
    return normalizeMac(isWiFi ? printer.wifiMAC : printer.ethernetMAC);
}

// `vel_ip` and `vel_mac` are left out when there is no value, but `vel_ctl` is written even when
// the list of IDs is empty.
QStringList velmoraKeys(const ServedQueue& queue, const ShareSetting& share) {
    QStringList keys{"vel_api=1", "vel_ctl=" + share.allowedIDs().join(u',')};
    if (const QString ip = isOnNetwork(queue) ? queue.transport.address : queue.printer.knownIP; !ip.isEmpty())
        keys.append("vel_ip=" + ip);
    if (const QString mac = publishedMAC(queue); !mac.isEmpty())
        keys.append("vel_mac=" + mac);
    return keys;
}

}

Advertiser::Advertiser(Runtime runtime, Bonjour& bonjour, const NetworkFacts& network, ShareLeaderMonitor& election,
                       QString hostName)
    : m_runtime(runtime),
      m_bonjour(bonjour),
      m_network(network),
      m_election(election),
      m_hostName(std::move(hostName)) {}

void Advertiser::update(const QList<ServedQueue>& queues) {
    // The election learns which network printers are served now before the loop asks it for their
    // leaders.
    m_election.retain(networkSerials(queues));

    const auto shares = ShareSettingsStore(m_runtime.paths).loadAll();
    QList<BonjourAdvertisement> advertisements;
    for (const ServedQueue& queue : queues) {
        // A queue without a stored setting gets a default-built `ShareSetting`.
        const ShareSetting share = shares.value(queue.key());
        const bool standsBy = isOnNetwork(queue) && m_election.leader(queue.printer.serial);
        if (standsBy || !share.print)
            continue;
        QStringList txt = txtRecords(queue, share);
        if (isOnNetwork(queue))
            txt += leaderKeys(queue.printer.serial);
        // Only the first label of the host name is shown: on "studio.local" the name ends in "@
        // studio".
        advertisements.append({.name = compose("{} @ {}", queue.displayName(), m_hostName.section(u'.', 0, 0)),
                               .subtypes = {"_universal", "_print"},
                               .port = EngineURI::port,
                               .txt = txt});
    }

    // The last list starts out empty, so an engine that shares nothing does not call Bonjour. When
    // the last share ends, the empty list differs from the one before and is passed on. The order
    // of the queues counts in the comparison too.
    if (advertisements == m_advertised)
        return;
    m_advertised = advertisements;
    m_bonjour.advertise(advertisements);
    EngineLog::info(
        compose("Advertising {} shared queue(s) over {}", advertisements.size(), SystemWords::here().serviceDiscovery));
}

// Without a primary interface `vel_hostip` is still present, with nothing after the equals sign.
QStringList Advertiser::leaderKeys(const QString& serial) const {
    const auto primary = m_network.primaryInterface();
    return {compose("vel_since={}", m_election.since(serial)), "vel_host=" + m_hostName,
            "vel_hostip=" + (primary ? primary->address.toString() : QString())};
}

// The `rp` key takes the resource path without its leading slash, which is what `sliced(1)`
// removes; the path must therefore not be empty.
QStringList Advertiser::txtRecords(const ServedQueue& queue, const ShareSetting& share) const {
    const QStringList printing{
        "txtvers=1",
        "qtotal=1",
        "rp=" + queue.uri().resourcePath().sliced(1),
        "ty=" + queue.makeAndModel(),
        compose("product=({})", queue.makeAndModel()),
        "note=Velmora Print Engine",
        compose("adminurl=http://{}:{}", m_hostName, EngineURI::port),
        "priority=0",
        "UUID=" + stableUUID(queue.key()),
        "usb_MFG=Velmora",
        "usb_MDL=" + queue.printer.model,
        "usb_SER=" + queue.printer.serial,
        "pdl=" + EngineOptions::documentFormats(m_runtime.paths).join(u','),
        "URF=" + queue.urfCapabilities().join(u','),
        "kind=labels",
        "Color=F",
        "Duplex=F",
    };
    return printing + velmoraKeys(queue, share);
}

}
