/// The work of one rebuild: reads CUPS, repairs and installs queues, brings the registry into line and, when asked to,
/// looks for more printers. Blocks: for workers.
#pragma once

#include "inventory/InventoryContext.h"
#include "inventory/PrinterLists.h"

namespace corvane {

class PropertyQueries;
class UDPBroadcastScanner;

class ListBuilder {
public:
    ListBuilder(InventoryContext context, UDPBroadcastScanner& scanner, const PropertyQueries& properties)
        : m_context(context), m_scanner(scanner), m_properties(properties) {}

    /// Nothing when CUPS could not be asked. The registry is then as it was.
    [[nodiscard]] std::optional<PrinterLists> build(ListRebuild::Discovery discovery) const;

private:
    [[nodiscard]] std::optional<PrinterLists> listQueues() const;
    void addDiscoveredQueues(QList<InstalledPrinter>& installed) const;
    void addInterfacesNeedingSetup(PrinterLists& lists) const;

    InventoryContext m_context;
    UDPBroadcastScanner& m_scanner;
    const PropertyQueries& m_properties;
};

}
