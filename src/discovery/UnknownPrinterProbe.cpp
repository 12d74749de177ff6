#include "discovery/UnknownPrinterProbe.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "discovery/KnownPrinterHandler.h"
#include "discovery/PrinterLog.h"
#include "discovery/ProbeReport.h"
#include "queues/DeviceURI.h"

namespace corvane {

namespace {

constexpr char reportTag[] = "ALLCONFIG";

std::optional<QString> respondingInterface(const ProbeReport& report, const QString& mac, const PrinterLog& log) {
    if (report.ethernetMAC == mac)
        return "Ethernet";
    if (report.wifiMAC == mac)
        return "WiFi";
    if (report.ethernetEnabled == report.wifiEnabled) {
        log.say(compose("Broadcast MAC {} matches neither eth({}) nor wifi({}) and cannot infer from enabled flags "
                        "(eth={} wifi={}). Skipping.",
                        mac, report.ethernetMAC, report.wifiMAC, report.ethernetEnabled, report.wifiEnabled));
        return std::nullopt;
    }
    const QString enabled = report.ethernetEnabled ? "Ethernet" : "WiFi";
    log.say(compose("Broadcast MAC {} doesn't match eth({}) or wifi({}), but only {} is enabled — inferring {}.", mac,
                    report.ethernetMAC, report.wifiMAC, enabled, enabled));
    return enabled;
}

}

std::optional<DiscoveredNetworkPrinter> UnknownPrinterProbe::handleUnknownPrinter(const Sighting& sighting) const {
    const PrinterLog log(m_context.queues.log, sighting.ip);
    if (const auto entry = m_context.lookupTable.findByIP(sighting.ip); entry && !entry->serialNumber.isEmpty()) {
        log.debug(compose("already known as {} — not re-probing over tcp/9100 (R4)", entry->serialNumber));
        const QString type = entry->connectionType.toUpper();
        return m_known.handleKnownPrinter(*entry, type == "LAN" || type == "ETHERNET" ? "Ethernet" : "WiFi", sighting);
    }

    const auto report = askForReport(sighting.ip, log);
    const auto interface = report ? respondingInterface(*report, sighting.mac, log) : std::nullopt;
    if (!interface)
        return std::nullopt;

    const NetworkEndpoint printer{.serial = report->serial,
                                  .model = report->model.isEmpty() ? sighting.model : report->model,
                                  .ip = sighting.ip,
                                  .connectionType = *interface};
    log.say(
        compose("ALLCONFIG: serial={}, respondingInterface={}, model={}", printer.serial, *interface, printer.model));
    return DiscoveredNetworkPrinter{.ipAddress = printer.ip,
                                    .macAddress = sighting.mac,
                                    .model = printer.model,
                                    .connectionType = *interface,
                                    .serialNumber = printer.serial,
                                    .rawResponse = sighting.reply,
                                    .queue = install(printer, *report, log)};
}

std::optional<ProbeReport> UnknownPrinterProbe::askForReport(const QString& ip, const PrinterLog& log) const {
    const PrinterTCPQuery::Result answer = m_context.links.query.exchange({
        .ip = ip,
        .payload = PrinterTCPQuery::discoveryProbe,
        .closingTag = reportTag,
        .note = "UDP-discovery TCP ALLCONFIG probe (enveloped)",
        .cooldown = TestEnvironment::isRunningTests() ? Duration::zero() : TCPTraffic::queryCooldown,
    });
    const auto block = PrinterTCPQuery::lastEnvelope(reportTag, answer.reply);
    if (!block) {
        log.say(compose("TCP ALLCONFIG probe: {} after {} s — not retried (R5).", toString(answer.end),
                        fixedDecimals(toSeconds(answer.elapsed), 1)));
        return std::nullopt;
    }
    ProbeReport report = ProbeReport::parse(*block);
    // The serial goes into queue names and URIs, and anything on the network can answer.
    if (!isPlainToken(report.serial)) {
        log.say("Could not parse serial from ALLCONFIG. Skipping.");
        return std::nullopt;
    }
    return report;
}

Outcome UnknownPrinterProbe::install(const NetworkEndpoint& printer, const ProbeReport& report,
                                     const PrinterLog& log) const {
    if (!m_queues.createNetworkDriver(printer)) {
        log.say(compose("lpadmin failed for {}.", printer.connectionType));
        return QueueFailure::notCreated(printer.ip);
    }
    const auto queueName = m_queues.confirmQueueExists(printer);
    if (!queueName) {
        log.say(compose("lpadmin for {} succeeded but lpstat did not confirm — not adding to lookup table.",
                        printer.connectionType));
        return QueueFailure::notConfirmed(printer.ip);
    }

    PrinterLookupEntry entry = printer.registryEntry(m_context.runtime);
    entry.printerName = *queueName;
    entry.deviceURI = printer.socketURI();
    entry.ethernetMAC = report.ethernetMAC;
    entry.wifiMAC = report.wifiMAC;
    entry.wifiEnabled = report.wifiEnabled ? "YES" : "NO";
    entry.ethernetEnabled = report.ethernetEnabled ? "YES" : "NO";
    entry.propertiesVerified = true;
    entry.status = PrinterConnectionStatus::online;
    entry.firmware = report.firmware;
    m_context.lookupTable.upsert(entry);
    log.say(compose("Upserted {} as {} (propertiesVerified=true).", entry.id(), *queueName));
    return Outcome::success();
}

}
