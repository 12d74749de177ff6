/// Finds printers with the maker's own discovery program, named by the configuration, and gives each a queue. Made
/// with the other scanners; every call blocks, so it runs on a worker.
#pragma once

#include "discovery/DiscoveryContext.h"
#include "queues/InstallerRecords.h"

#include <QUuid>

namespace corvane {

struct NetworkPrinter {
    enum class ConnectionType { lan, wifi };

    QUuid id = QUuid::createUuid();
    QString ipAddress;
    QString model;
    ConnectionType connectionType = ConnectionType::wifi;
};

/// "LAN" or "WIFI".
[[nodiscard]] QString toString(NetworkPrinter::ConnectionType type);

class NetworkPrinterScanner {
public:
    explicit NetworkPrinterScanner(DiscoveryContext context) : m_context(context) {}

    /// One row a printer found, whether or not its queue could be made.
    [[nodiscard]] QList<PrinterInstallResult> scanAndInstallNetwork() const;

    /// Those of the program's printers that answer on their raw port, in the program's order.
    [[nodiscard]] QList<NetworkPrinter> discoverNetworkPrinters() const;

    /// Only the models with an Ethernet port name themselves on their web page; a page that cannot be had says Wi-Fi.
    [[nodiscard]] static NetworkPrinter::ConnectionType checkConnectionType(const QString& ip);

private:
    [[nodiscard]] QString runDiscoveryTool() const;

    DiscoveryContext m_context;
};

}
