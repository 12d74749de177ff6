/// Finds the printers on every network of this computer by broadcast, and sees to it that each has a registry entry
/// and a queue at the address from which it answered. A scan blocks for many seconds: call it on a worker. Scans may
/// overlap.
#pragma once

#include "core/LogThrottle.h"
#include "discovery/KnownPrinterHandler.h"
#include "discovery/ProbeSocket.h"
#include "discovery/UnknownPrinterProbe.h"
#include "queues/InstallerRecords.h"

#include <QSet>

#include <mutex>

namespace corvane {

class UDPBroadcastScanner {
public:
    // Anything on the network can answer, as often and under as many addresses as it likes, and the printer lists wait
    // for the scan. So a scan keeps only so many replies, and gives only so much to asking unknown printers who they
    // are; what it leaves is taken in by a later scan. Printers that the registry knows are held back by neither.
    static constexpr qsizetype maxRepliesPerScan = 256; // From distinct addresses, over all interfaces.
    static constexpr int maxProbesPerScan = 8;
    static constexpr Duration probeBudget = 20s; // No probe starts once the scan's probes have taken this long.

    UDPBroadcastScanner(DiscoveryContext context, ProbeSocket& socket)
        : m_context(context), m_socket(socket), m_known(context), m_unknown(context, m_known) {}

    /// Listens for `timeout` on each interface in turn. Every address at which a printer is alive goes into the
    /// installer's `udpConfirmedIPs`, whether or not the printer could be recognised.
    QList<DiscoveredNetworkPrinter> discover(Duration timeout);

    /// The same, as rows of the install report.
    [[nodiscard]] QList<PrinterInstallResult> scanAndInstall(Duration timeout);

private:
    struct Match {
        PrinterLookupEntry entry;
        QString connectionType;
    };

    struct Probes {
        int made = 0;
        Duration spent{};
        int leftOut = 0;

        [[nodiscard]] bool admitAnother() const { return made < maxProbesPerScan && spent < probeBudget; }
    };

    /// Past `room`, a reply is kept only when it carries one of `awaitedMACs`, each of which is taken out as it is
    /// kept.
    QList<Datagram> broadcastOnInterface(const NetworkInterface& interface, Duration timeout, qsizetype room,
                                         QSet<QString>& awaitedMACs) const;
    [[nodiscard]] QSet<QString> registeredMACs() const;
    std::optional<Sighting> readReply(const Datagram& reply);
    std::optional<DiscoveredNetworkPrinter> handle(const Sighting& sighting, Probes& probes);
    std::optional<Match> directMACLookup(const QString& mac);
    std::optional<Match> reverseMACLookup(const QByteArray& reply) const;
    void noteAlive(const QString& ip) const;
    void logOnceInAWhile(const QString& key, const QString& message, std::optional<LogLevel> level = {});

    DiscoveryContext m_context;
    ProbeSocket& m_socket;
    KnownPrinterHandler m_known;
    UnknownPrinterProbe m_unknown;
    LogThrottle m_throttle;

    // Two scans that met a new printer together would both ask it for its report and both pick a queue name.
    std::mutex m_handlingMutex;
};

}
