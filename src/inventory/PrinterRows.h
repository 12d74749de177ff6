/// Makes the row of the installed list for a queue: which printer is behind it, and how that is attached. Blocks on
/// name lookups: for workers.
#pragma once

#include "inventory/InventoryContext.h"
#include "inventory/QueueStates.h"

namespace corvane {

class PrinterRows {
public:
    explicit PrinterRows(InventoryContext context) : m_context(context) {}

    /// Brings the registry up to date when it shows that a network printer has moved.
    [[nodiscard]] InstalledPrinter row(const CupsQueue& queue, const QueueState& state) const;

    /// For a queue that appeared while discovery ran: its printer has just answered.
    [[nodiscard]] InstalledPrinter discoveredRow(const CupsQueue& queue, const QString& description) const;

private:
    void identify(InstalledPrinter& printer, const QString& description) const;
    void identifyBluetooth(InstalledPrinter& printer) const;
    void identifyThroughEngine(InstalledPrinter& printer, const SharedEngineInfo& engine) const;
    [[nodiscard]] QString recoverNetworkSerial(const InstalledPrinter& printer) const;
    [[nodiscard]] QString serialByNeighbourMAC(const InstalledPrinter& printer) const;
    [[nodiscard]] QString registrySerialAt(const QString& ip) const;
    /// A queue that leads to an address which another printer took over waits there for the printer whose network
    /// entry names it. Whether the row is such a queue's; it is then filled in.
    bool identifyWaiting(InstalledPrinter& printer) const;
    [[nodiscard]] QString registryMAC(const InstalledPrinter& printer) const;
    void showAsShare(InstalledPrinter& printer) const;

    InventoryContext m_context;
};

}
