/*
 * Turns a sighting into a printer with a queue. A registry entry that fits both the address and
 * the MAC goes straight to the known-printer handler. Otherwise the device is asked for its
 * report, the MACs decide which interface answered, and the move check may refuse the serial at
 * this address. Only then are other printers evicted from the address and a queue made. The
 * registry is written last, once the queue is confirmed, so a failure on the way leaves no entry
 * that names an unconfirmed queue.
 */
#include "discovery/UnknownPrinterProbe.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "discovery/KnownPrinterHandler.h"
#include "discovery/PrinterLog.h"
#include "discovery/ProbeReport.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"
#include "queues/QueueOwnership.h"

namespace corvane {

namespace {

// An exact MAC match decides, Ethernet first. Without one the enabled flags decide, but only when
// they differ: with Ethernet on and WiFi off, an unmatched MAC is taken for Ethernet.
std::optional<QString> respondingInterface(const ProbeReport& report, const QString& mac, const PrinterLog& log) {
    if (report.ethernetMAC == mac)
        return "Ethernet";
    if (report.wifiMAC == mac)
        return "WiFi";
    // Equal flags mean both on or both off, which points to neither interface. Past this check
    // exactly one is on, so the next step need look at only one flag.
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
    const auto entry = m_context.lookupTable.findByIP(sighting.ip);
    // An address is handed on when a printer leaves it, so only the MAC tells whether the entry still answers there.
    if (entry && !entry->serialNumber.isEmpty() && macAgrees(*entry, sighting.mac)) {
        log.debug(compose("already known as {} — not re-probing over tcp/9100 (R4)", entry->serialNumber));
        // Compared in capitals, so "lan" and "Ethernet" both come out as "Ethernet". Whatever else
        // the entry holds, even an empty type, counts as WiFi.
        const QString type = entry->connectionType.toUpper();
        return m_known.handleKnownPrinter(*entry, type == "LAN" || type == "ETHERNET" ? "Ethernet" : "WiFi", sighting);
    }

    // Without a report or an interface the method ends here, before a queue or the registry has
    // been touched.
    const auto report = m_probe.ask(sighting.ip, log);
    const auto interface = report ? respondingInterface(*report, sighting.mac, log) : std::nullopt;
    if (!interface)
        return std::nullopt;

    // The MAC is the one that was sighted, not one from the report, so it can differ from both
    // reported MACs when the interface was inferred.
    const NetworkEndpoint printer{.serial = report->serial,
                                  .model = report->model.isEmpty() ? sighting.model : report->model,
                                  .ip = sighting.ip,
                                  .connectionType = *interface,
                                  .mac = sighting.mac};
    log.say(
        compose("ALLCONFIG: serial={}, respondingInterface={}, model={}", printer.serial, *interface, printer.model));
    DiscoveredNetworkPrinter found{.ipAddress = printer.ip,
                                   .macAddress = sighting.mac,
                                   .model = printer.model,
                                   .connectionType = *interface,
                                   .serialNumber = printer.serial,
                                   .rawResponse = sighting.reply};
    // Has to come before the eviction below, or a refused device would already have cost other
    // printers their queues at this address. The refusal still gives a result, so the caller sees
    // the printer with its failure.
    if (const auto refusal = m_moves.refusal(printer, log)) {
        log.warn(compose("Shows the serial of {}, but {} — the printer is left where it is", printer.serial, *refusal));
        found.wasAlreadyKnown = true;
        found.queue = QueueFailure::notProven(printer.serial, printer.ip);
        return found;
    }
    m_queues.evictOthersAt(printer);
    found.queue = install(printer, *report, log);
    return found;
}

Outcome UnknownPrinterProbe::install(const NetworkEndpoint& printer, const ProbeReport& report,
                                     const PrinterLog& log) const {
    // Creating and confirming are separate steps with separate failures. The queue name used from
    // here on is the one that the confirmation returns.
    const auto made = m_queues.createNetworkDriver(printer);
    if (!made) {
        log.say(compose("lpadmin failed for {}.", printer.connectionType));
        return QueueFailure::notCreated(printer.ip);
    }
    const auto queueName = m_queues.confirmQueueExists(printer, made);
    if (!queueName) {
        log.say(compose("lpadmin for {} succeeded but lpstat did not confirm — not adding to lookup table.",
                        printer.connectionType));
        return QueueFailure::notConfirmed(printer.ip);
    }
    // The queue found may be one that waited for the printer while another held this address.
    m_queues.resume(*queueName);

    PrinterLookupEntry entry = printer.registryEntry(m_context.runtime);
    entry.printerName = *queueName;
    entry.deviceURI = printer.socketURI();
    // Both MACs and both flags are stored as the printer reported them, not just those of the
    // interface that answered.
    entry.ethernetMAC = report.ethernetMAC;
    entry.wifiMAC = report.wifiMAC;
    entry.wifiEnabled = report.wifiEnabled ? "YES" : "NO";
    entry.ethernetEnabled = report.ethernetEnabled ? "YES" : "NO";
    entry.propertiesVerified = true;
    entry.status = PrinterConnectionStatus::online;
    entry.firmware = report.firmware;
    m_context.lookupTable.upsert(entry);
    log.say(SystemWords::here().registry.recorded(entry.id(), *queueName));
    return Outcome::success();
}

}
