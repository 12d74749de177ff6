/// Finds printers with the external discovery tool of the configuration and gives each a queue. Blocks: for workers.
#pragma once

#include "discovery/DiscoveryContext.h"
#include "queues/InstallerRecords.h"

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

    [[nodiscard]] QList<PrinterInstallResult> scanAndInstallNetwork() const;

    /// Those of the tool's printers that answer on their raw port.
    [[nodiscard]] QList<NetworkPrinter> discoverNetworkPrinters() const;

    /// Only the models with an Ethernet port name themselves on their web page.
    [[nodiscard]] static NetworkPrinter::ConnectionType checkConnectionType(const QString& ip);

private:
    QString runDiscoveryTool() const;

    DiscoveryContext m_context;
};

}
