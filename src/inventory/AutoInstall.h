/// Gives a queue to each printer that is within reach and has none, and adds its row to the lists being built.
/// Blocks: for workers.
#pragma once

#include "inventory/InventoryContext.h"
#include "inventory/PrinterLists.h"
#include "inventory/QueueStates.h"

namespace corvane {

class AutoInstall {
public:
    explicit AutoInstall(InventoryContext context) : m_context(context) {}

    /// A printer whose queue cannot be made goes to those needing setup.
    void installUSBPrinters(const QList<PrinterInfo>& bus, const QueueStates& states, PrinterLists& lists) const;

    /// Those that this computer's engine serves on the LAN.
    void installServedPrinters(QList<InstalledPrinter>& installed) const;

private:
    [[nodiscard]] bool isUSBQueueOf(const InstalledPrinter& printer, const QString& serial) const;
    [[nodiscard]] bool installUSB(const QString& model, const QString& serial) const;
    [[nodiscard]] std::optional<InstalledPrinter> confirmUSB(const QString& model, const QString& serial,
                                                             const QueueStates& states) const;
    [[nodiscard]] bool needsNetworkQueue(const QString& serial, const QList<InstalledPrinter>& installed) const;
    [[nodiscard]] std::optional<InstalledPrinter> installServed(const QString& serial, const QString& ip) const;

    InventoryContext m_context;
};

}
