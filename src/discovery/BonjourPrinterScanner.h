/// Finds the maker's printers that announce an IPP service and gives each a queue. A scan blocks for many seconds:
/// call it on a worker.
#pragma once

#include "discovery/BonjourPrinter.h"
#include "discovery/DiscoveryContext.h"
#include "queues/InstallerRecords.h"

namespace corvane {

class BonjourPrinterScanner {
public:
    explicit BonjourPrinterScanner(DiscoveryContext context) : m_context(context) {}

    /// Browses for `timeout`. One row for each printer that could be resolved.
    [[nodiscard]] QList<PrinterInstallResult> scanAndInstall(Duration timeout) const;

private:
    QStringList browseServices(Duration timeout) const;
    QList<BonjourPrinter> resolvePrinters(const QStringList& names) const;
    std::optional<BonjourPrinter> lookupService(const QString& name) const;
    std::optional<IPv4Address> resolveHostname(const QString& host) const;
    void log(const QString& message) const;
    /// A line of the scan, after the name that this system gives to service discovery: "Bonjour: …", "DNS-SD: …".
    void say(const QString& message) const;

    DiscoveryContext m_context;
};

}
