#include "discovery/BonjourPrinterScanner.h"

#include "core/Compose.h"
#include "discovery/BonjourQueues.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"

#include <algorithm>
#include <functional>

namespace corvane {

namespace {

constexpr Duration lookupTimeout = 5s;

}

QList<PrinterInstallResult> BonjourPrinterScanner::scanAndInstall(Duration timeout) const {
    log("Starting Bonjour printer discovery...");
    QStringList names = browseServices(timeout);
    log(compose("Bonjour: Found {} IPP service(s) total.", names.size()));
    names.removeIf(std::not_fn(BonjourPrinter::isMakersServiceName));
    log(compose("Bonjour: {} match Velmora identifiers.", names.size()));
    if (names.isEmpty()) {
        log("No Velmora printers found via Bonjour.");
        return {};
    }

    const QList<BonjourPrinter> printers = resolvePrinters(names);
    log(compose("Bonjour: Resolved {} printer(s).", printers.size()));
    if (printers.isEmpty()) {
        log("Bonjour: Could not resolve any printers.");
        return {};
    }

    const QList<PrinterInstallResult> rows = BonjourQueues::install(m_context, printers);
    log(compose("Bonjour scan complete. {}/{} printer(s) processed.",
                std::ranges::count_if(rows, &PrinterInstallResult::success), rows.size()));
    return rows;
}

QStringList BonjourPrinterScanner::browseServices(Duration timeout) const {
    log(compose("Bonjour: Browsing {} services for {}s...", ippServiceType, wholeSeconds(timeout)));
    const Bonjour::BrowseResult result = m_context.platform.bonjour.browse(ippServiceType, timeout);
    if (!result.error.isEmpty()) {
        log(compose("Bonjour: Failed to run {} browse: {}", SystemWords::here().serviceBrowser, result.error));
        return {};
    }
    log(compose("Bonjour: {} browse output: {} bytes", SystemWords::here().serviceBrowser, result.answerBytes));
    for (const QString& name : result.names)
        log(compose("Bonjour: Discovered service: \"{}\"", name));
    return result.names;
}

QList<BonjourPrinter> BonjourPrinterScanner::resolvePrinters(const QStringList& names) const {
    QList<BonjourPrinter> printers;
    for (const QString& name : names) {
        if (const auto printer = lookupService(name))
            printers.append(*printer);
    }
    for (const BonjourPrinter& printer : std::as_const(printers)) {
        if (printer.isPrintEngine())
            log(compose("Bonjour: \"{}\" is this {}'s own print engine — skipping.", printer.name,
                        SystemWords::here().computer));
    }
    printers.removeIf(std::mem_fn(&BonjourPrinter::isPrintEngine));
    return printers;
}

std::optional<BonjourPrinter> BonjourPrinterScanner::lookupService(const QString& name) const {
    log(compose("Bonjour: Looking up \"{}\"...", name));
    const Bonjour::ResolveResult result = m_context.platform.bonjour.resolve(name, ippServiceType, lookupTimeout);
    if (!result.error.isEmpty()) {
        log(compose("Bonjour: Failed to run {} lookup: {}", SystemWords::here().serviceBrowser, result.error));
        return std::nullopt;
    }
    log(compose("Bonjour: Lookup output for \"{}\": {} bytes", name, result.answerBytes));
    if (!result.service || result.service->host.isEmpty()) {
        log(compose("Bonjour: Could not parse host for \"{}\".", name));
        return std::nullopt;
    }

    BonjourPrinter printer{.name = name,
                           .hostName = result.service->host,
                           .port = result.service->port,
                           .model = BonjourPrinter::detectModel(name, result.service->txt),
                           .serialNumber = result.service->txt.value("usb_SER")};
    // Anyone can announce anything; the serial goes into a URI and a queue name, and the host name to a tool.
    if (!isPlainToken(printer.hostName) || (!printer.serialNumber.isEmpty() && !isPlainToken(printer.serialNumber))) {
        log(compose("Bonjour: \"{}\" announces a host name or serial that is not safe to use. Skipping.", name));
        return std::nullopt;
    }
    log(compose("Bonjour: \"{}\" → host={} port={} model={} serial={}", name, printer.hostName, printer.port,
                printer.model, printer.serialNumber));

    const auto address = resolveHostname(printer.hostName);
    if (!address) {
        log(compose("Bonjour: Could not resolve IP for {}.", printer.hostName));
        return std::nullopt;
    }
    printer.ipAddress = address->toString();
    log(compose("Bonjour: Resolved {} → {}", printer.hostName, printer.ipAddress));
    return printer;
}

std::optional<IPv4Address> BonjourPrinterScanner::resolveHostname(const QString& host) const {
    const NetworkFacts& network = m_context.platform.network;
    auto address = network.resolveIPv4(host);
    if (!address)
        address = network.resolveIPv4Directly(host);
    return address == IPv4Address() ? std::nullopt : address;
}

void BonjourPrinterScanner::log(const QString& message) const {
    m_context.queues.log.log(message);
}

}
