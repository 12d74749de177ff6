/*
 * Runs a scan as a chain that narrows step by step: browse for IPP service names, keep the
 * maker's, resolve each to a host, port, serial and IPv4 address, drop print engines, and hand the
 * rest to `BonjourQueues::install`. A step that leaves nothing ends the scan early with an empty
 * list. Errors reported by the browse or a lookup are logged, and a failed lookup costs only that
 * one printer.
 */
#include "discovery/BonjourPrinterScanner.h"

#include "core/Compose.h"
#include "discovery/BonjourQueues.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"

#include <algorithm>
#include <functional>

namespace corvane {

namespace {

// Given to each lookup. They run one after another, so four names that stay silent can add 20 s to
// a scan.
constexpr Duration lookupTimeout = 5s;

}

QList<PrinterInstallResult> BonjourPrinterScanner::scanAndInstall(Duration timeout) const {
    log(compose("Starting {} printer discovery...", SystemWords::here().serviceDiscovery));
    QStringList names = browseServices(timeout);
    say(compose("Found {} IPP service(s) total.", names.size()));
    // Done before resolving, so that foreign services cost no lookup.
    names.removeIf(std::not_fn(BonjourPrinter::isMakersServiceName));
    say(compose("{} match Velmora identifiers.", names.size()));
    if (names.isEmpty()) {
        log(compose("No Velmora printers found via {}.", SystemWords::here().serviceDiscovery));
        return {};
    }

    const QList<BonjourPrinter> printers = resolvePrinters(names);
    say(compose("Resolved {} printer(s).", printers.size()));
    if (printers.isEmpty()) {
        say("Could not resolve any printers.");
        return {};
    }

    const QList<PrinterInstallResult> rows = BonjourQueues::install(m_context, printers);
    // The first number counts successful rows. A printer skipped as already installed is among
    // them, one skipped as unreachable is not.
    log(compose("{} scan complete. {}/{} printer(s) processed.", SystemWords::here().serviceDiscovery,
                std::ranges::count_if(rows, &PrinterInstallResult::success), rows.size()));
    return rows;
}

QStringList BonjourPrinterScanner::browseServices(Duration timeout) const {
    say(compose("Browsing {} services for {}s...", ippServiceType, wholeSeconds(timeout)));
    const Bonjour::BrowseResult result = m_context.platform.bonjour.browse(ippServiceType, timeout);
    // A failed browse returns the same empty list as one that found nothing, so the caller goes on
    // to report that no printers were found; only this line tells the two apart.
    if (!result.error.isEmpty()) {
        say(compose("Failed to run {} browse: {}", SystemWords::here().serviceBrowser, result.error));
        return {};
    }
    say(compose("{} browse output: {} bytes", SystemWords::here().serviceBrowser, result.answerBytes));
    for (const QString& name : result.names)
        say(compose("Discovered service: \"{}\"", name));
    return result.names;
}

// The engine test needs the IP address, which only a completed lookup fills in, so the filter
// comes after all lookups. The skipped names are logged in a loop of their own before `removeIf`
// drops them.
QList<BonjourPrinter> BonjourPrinterScanner::resolvePrinters(const QStringList& names) const {
    QList<BonjourPrinter> printers;
    for (const QString& name : names) {
        if (const auto printer = lookupService(name))
            printers.append(*printer);
    }
    for (const BonjourPrinter& printer : std::as_const(printers)) {
        if (printer.isPrintEngine())
            say(compose("\"{}\" is this {}'s own print engine — skipping.", printer.name,
                        SystemWords::here().computer));
    }
    printers.removeIf(std::mem_fn(&BonjourPrinter::isPrintEngine));
    return printers;
}

// Gives a printer only when every field it needs has been obtained: a host, a host name and serial
// that pass the token check, and an IPv4 address. An empty serial is accepted.
std::optional<BonjourPrinter> BonjourPrinterScanner::lookupService(const QString& name) const {
    say(compose("Looking up \"{}\"...", name));
    const Bonjour::ResolveResult result = m_context.platform.bonjour.resolve(name, ippServiceType, lookupTimeout);
    if (!result.error.isEmpty()) {
        say(compose("Failed to run {} lookup: {}", SystemWords::here().serviceBrowser, result.error));
        return std::nullopt;
    }
    say(compose("Lookup output for \"{}\": {} bytes", name, result.answerBytes));
    if (!result.service || result.service->host.isEmpty()) {
        say(compose("Could not parse host for \"{}\".", name));
        return std::nullopt;
    }

    // `ipAddress` stays empty here, because the host name must pass the check below before it is
    // resolved.
    BonjourPrinter printer{.name = name,
                           .hostName = result.service->host,
                           .port = result.service->port,
                           .model = BonjourPrinter::detectModel(name, result.service->txt),
                           .serialNumber = result.service->txt.value("usb_SER")};
    // Anyone can announce anything; the serial goes into a URI and a queue name, and the host name to a tool.
    if (!isPlainToken(printer.hostName) || (!printer.serialNumber.isEmpty() && !isPlainToken(printer.serialNumber))) {
        say(compose("\"{}\" announces a host name or serial that is not safe to use. Skipping.", name));
        return std::nullopt;
    }
    say(compose("\"{}\" → host={} port={} model={} serial={}", name, printer.hostName, printer.port, printer.model,
                printer.serialNumber));

    const auto address = resolveHostname(printer.hostName);
    if (!address) {
        say(compose("Could not resolve IP for {}.", printer.hostName));
        return std::nullopt;
    }
    // From here on the printer is known by this numeric address: the queue's URI, the reachability
    // test and the comparison with existing queues use it, not the host name.
    printer.ipAddress = address->toString();
    say(compose("Resolved {} → {}", printer.hostName, printer.ipAddress));
    return printer;
}

// Asks the direct way only if the first one gives nothing.
std::optional<IPv4Address> BonjourPrinterScanner::resolveHostname(const QString& host) const {
    const NetworkFacts& network = m_context.platform.network;
    auto address = network.resolveIPv4(host);
    if (!address)
        address = network.resolveIPv4Directly(host);
    // A default-built address counts as no answer. An empty optional compares unequal to it and is
    // returned as it is.
    return address == IPv4Address() ? std::nullopt : address;
}

void BonjourPrinterScanner::log(const QString& message) const {
    m_context.queues.log.log(message);
}

void BonjourPrinterScanner::say(const QString& message) const {
    log(compose("{}: {}", SystemWords::here().serviceDiscovery, message));
}

}
