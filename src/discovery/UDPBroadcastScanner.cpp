#include "discovery/UDPBroadcastScanner.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "link/DiscoveryProtocol.h"

#include <algorithm>

namespace corvane {

using namespace DiscoveryProtocol;

namespace {

constexpr Duration longestWaitForQueries = 30s;

/// In the order in which an entry's addresses are compared.
constexpr struct {
    QString PrinterLookupEntry::*mac;
    const char* connectionType;
    const char* logName;
} networkInterfaces[] = {
    {&PrinterLookupEntry::ethernetMAC, "Ethernet", "ETH"},
    {&PrinterLookupEntry::wifiMAC, "WiFi", "WIFI"},
};

QString spacedHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' '));
}

bool hasReplyFrom(const QList<Datagram>& replies, IPv4Address sender) {
    return std::ranges::find(replies, sender, &Datagram::sender) != replies.end();
}

QString describe(const QList<NetworkInterface>& interfaces) {
    QStringList pairs;
    for (const NetworkInterface& interface : interfaces)
        pairs << interface.name + u'=' + interface.address.toString();
    return pairs.join(", ");
}

QString describe(const ProbeSocket::Failure& failure, const NetworkInterface& interface) {
    using enum ProbeSocket::Failure::Step;
    if (failure.step == create)
        return "Failed to create UDP socket for " + interface.name;
    if (failure.step == bind)
        return compose("Failed to bind to {} on {}", interface.address.toString(), interface.name);
    return compose("Failed to send broadcast on {}: {}", interface.name, failure.reason);
}

PrinterInstallResult reportRow(const DiscoveredNetworkPrinter& printer) {
    const QString done = (printer.wasAlreadyKnown ? "Updated IP to " : "Installed at ") + printer.ipAddress;
    return {.serialNumber = printer.serialNumber.isEmpty() ? printer.ipAddress : printer.serialNumber,
            .model = printer.model,
            .connectionType = printer.connectionType,
            .action = printer.wasAlreadyKnown ? "Updated" : "Installed",
            .success = printer.queue.ok,
            .message = printer.queue.ok ? done : printer.queue.text};
}

}

QList<DiscoveredNetworkPrinter> UDPBroadcastScanner::discover(Duration timeout) {
    InstallerLog& log = m_context.queues.log;
    log.log(compose("Starting UDP broadcast discovery on port {}...", discoveryPort), LogLevel::debug);
    const QList<NetworkInterface> interfaces = m_context.platform.network.activeInterfaces();
    if (interfaces.isEmpty()) {
        log.log("No active network interfaces found.", LogLevel::warn);
        return {};
    }
    log.log(compose("Found {} active interface(s): {}", interfaces.size(), describe(interfaces)), LogLevel::debug);

    QList<Datagram> replies;
    QSet<QString> awaitedMACs = registeredMACs();
    for (const NetworkInterface& interface : interfaces) {
        // A printer that gets the probe while it answers a query may hang.
        if (TCPTraffic& traffic = m_context.links.traffic; !traffic.reserveDiscovery(longestWaitForQueries)) {
            log.log(compose("Discovery waited {} s for an open tcp/9100 query ({}) — broadcasting anyway",
                            wholeSeconds(longestWaitForQueries),
                            traffic.queriesInFlight(m_context.runtime.clock.now()).join(", ")),
                    LogLevel::warn);
        }
        for (const Datagram& reply :
             broadcastOnInterface(interface, timeout, maxRepliesPerScan - replies.size(), awaitedMACs)) {
            if (!hasReplyFrom(replies, reply.sender))
                replies.append(reply);
        }
    }
    log.log(compose("UDP broadcast complete. Received {} unique response(s). Processing...", replies.size()),
            LogLevel::debug);

    {
        const std::scoped_lock lock(m_handlingMutex);
        m_known.forgetListing();
    }
    QList<DiscoveredNetworkPrinter> printers;
    Probes probes;
    for (const Datagram& reply : std::as_const(replies)) {
        const auto sighting = readReply(reply);
        if (const auto printer = sighting ? handle(*sighting, probes) : std::nullopt)
            printers.append(*printer);
    }
    if (probes.leftOut > 0) {
        log.log(compose("Discovery asked {} unknown printer(s) for their report in {} s and left {} for a later scan "
                        "(at most {} in {} s a scan)",
                        probes.made, fixedDecimals(toSeconds(probes.spent), 1), probes.leftOut, maxProbesPerScan,
                        wholeSeconds(probeBudget)),
                LogLevel::warn);
    }
    log.log(compose("Discovery processing complete. {} printer(s) handled.", printers.size()), LogLevel::debug);
    return printers;
}

QList<PrinterInstallResult> UDPBroadcastScanner::scanAndInstall(Duration timeout) {
    QList<PrinterInstallResult> rows;
    std::ranges::transform(discover(timeout), std::back_inserter(rows), reportRow);
    return rows;
}

QSet<QString> UDPBroadcastScanner::registeredMACs() const {
    QSet<QString> macs;
    for (const PrinterLookupEntry& entry : m_context.lookupTable.entries()) {
        for (const auto& networkInterface : networkInterfaces) {
            if (const QString mac = normalizeMac(entry.*networkInterface.mac); !mac.isEmpty())
                macs.insert(mac);
        }
    }
    return macs;
}

QList<Datagram> UDPBroadcastScanner::broadcastOnInterface(const NetworkInterface& interface, Duration timeout,
                                                          qsizetype room, QSet<QString>& awaitedMACs) const {
    InstallerLog& log = m_context.queues.log;
    QList<Datagram> replies;
    qsizetype dropped = 0;
    const auto onSent = [&] {
        log.log(compose("Sent discovery broadcast on {} ({})", interface.name, interface.address.toString()),
                LogLevel::debug);
    };
    const auto onDatagram = [&](const Datagram& reply) {
        if (reply.sender == interface.address)
            return;
        // Before the search, which would grow with the flood. A forged MAC gets a known printer in once at most.
        const auto isAwaited = [&] {
            const auto mac = macIn(reply.data, reply.sender);
            return mac && awaitedMACs.remove(*mac);
        };
        if (replies.size() >= room && !isAwaited()) {
            ++dropped;
            return;
        }
        if (hasReplyFrom(replies, reply.sender))
            return;
        const QString ip = reply.sender.toString();
        log.log(compose("Received {} bytes from {}", reply.data.size(), ip), LogLevel::debug);
        log.log(compose("  RESP[{}]: {}", ip, printableTextForLog(reply.data)), LogLevel::debug);
        log.log(compose("  HEX[{}]:  {}", ip, spacedHex(reply.data).toUpper()), LogLevel::debug, {{"form", "hex"}});
        replies.append(reply);
    };
    if (const auto failure = m_socket.broadcast({interface.address, timeout, onSent, onDatagram}))
        log.log(describe(*failure, interface));
    if (dropped > 0) {
        log.log(compose("Discovery on {} passed over {} more repl(ies): a scan keeps the first {}", interface.name,
                        dropped, maxRepliesPerScan),
                LogLevel::warn);
    }
    return replies;
}

std::optional<Sighting> UDPBroadcastScanner::readReply(const Datagram& reply) {
    const auto& [sender, data] = reply;
    const QString ip = sender.toString();
    const PrinterLog log(m_context.queues.log, ip);
    if (data.size() < shortestReply) {
        log.say(compose("Response too short ({} bytes), skipping.", data.size()));
        return std::nullopt;
    }
    if (isPrinterReply(data, sender))
        noteAlive(ip);

    const auto offset = readableMACOffset(data, sender);
    if (!offset) {
        logOnceInAWhile("unreadable|" + ip, compose("[{}] discovery reply too misaligned to read its MAC ({} B) — "
                                                    "counted as alive, not processed",
                                                    ip, data.size()));
        return std::nullopt;
    }
    if (*offset != regularMACOffset) {
        logOnceInAWhile("shift|" + ip,
                        compose("[{}] discovery reply shifted by {} byte(s), {} B — MAC read at {}; first 52 B and "
                                "last 8 B: {} … {}",
                                ip, *offset - regularMACOffset, data.size(), *offset, spacedHex(data.left(52)),
                                spacedHex(data.right(8))),
                        LogLevel::warn);
    }
    const auto mac = usableMAC(data, *offset);
    if (!mac) {
        logOnceInAWhile("badmac|" + ip, compose("[{}] Invalid MAC in response ({} B: {}), skipping.", ip, data.size(),
                                                spacedHex(data.left(32))));
        return std::nullopt;
    }
    noteAlive(ip);
    log.debug(compose("UDP response MAC={} (bytes 22-27)", *mac));
    return Sighting{.ip = ip, .mac = *mac, .model = modelNamedIn(data).value_or(defaultModel), .reply = data};
}

std::optional<DiscoveredNetworkPrinter> UDPBroadcastScanner::handle(const Sighting& sighting, Probes& probes) {
    const std::scoped_lock lock(m_handlingMutex);
    const PrinterLog log(m_context.queues.log, sighting.ip);
    const auto handleKnown = [&](const Match& match, const char* how) {
        log.debug(compose("{} {}:{}", how, match.entry.serialNumber, match.connectionType));
        return m_known.handleKnownPrinter(match.entry, match.connectionType, sighting);
    };
    if (const auto match = directMACLookup(sighting.mac))
        return handleKnown(*match, "Step 1: Found in lookup table as");
    if (const auto match = reverseMACLookup(sighting.reply))
        return handleKnown(*match, "Step 2: Reverse match in response bytes for");
    // One that the registry knows by its address is not asked, and so costs nothing.
    const auto byAddress = m_context.lookupTable.findByIP(sighting.ip);
    const bool asks = !byAddress || byAddress->serialNumber.isEmpty();
    if (asks && !probes.admitAnother()) {
        ++probes.leftOut; // Told once, at the end of the scan.
        return std::nullopt;
    }
    log.debug("Steps 3-4: Unknown printer, querying via TCP ALLCONFIG...");
    const SteadyTime start = m_context.runtime.clock.steadyNow();
    auto printer = m_unknown.handleUnknownPrinter(sighting);
    if (asks) {
        ++probes.made;
        probes.spent += m_context.runtime.clock.steadyNow() - start;
    }
    return printer;
}

std::optional<UDPBroadcastScanner::Match> UDPBroadcastScanner::directMACLookup(const QString& mac) {
    for (const PrinterLookupEntry& entry : m_context.lookupTable.entries()) {
        for (const auto& interface : networkInterfaces) {
            if (normalizeMac(entry.*interface.mac) != mac)
                continue;
            m_context.queues.log.log(
                compose("  directMACLookup: matched {} on entry {}", interface.logName, entry.id()), LogLevel::debug);
            return Match{entry, interface.connectionType};
        }
    }
    logOnceInAWhile("nomac|" + mac, "  directMACLookup: no entry has MAC " + mac);
    return std::nullopt;
}

std::optional<UDPBroadcastScanner::Match> UDPBroadcastScanner::reverseMACLookup(const QByteArray& reply) const {
    const QString hex = QString::fromLatin1(reply.toHex().toUpper());
    for (const PrinterLookupEntry& entry : m_context.lookupTable.entries()) {
        for (const auto& interface : networkInterfaces) {
            if (entry.propertiesVerified && containsNonEmpty(hex, macKey(entry.*interface.mac)))
                return Match{entry, interface.connectionType};
        }
    }
    return std::nullopt;
}

void UDPBroadcastScanner::noteAlive(const QString& ip) const {
    m_context.queues.state.confirmIP(ip);
    m_context.links.lan.freezeGuard.noteReply(ip, m_context.runtime.clock.now());
}

void UDPBroadcastScanner::logOnceInAWhile(const QString& key, const QString& message, std::optional<LogLevel> level) {
    if (const auto repeats = m_throttle.admit(key, {}, repeatedWarningInterval, m_context.runtime.clock.now()))
        m_context.queues.log.log(message + *repeats, level);
}

}
