/// Keeps the statuses and names in the published list current between rebuilds. It changes only those fields, of the
/// rows that are in the list by then, so a rebuild that has overtaken it loses nothing. Blocks: for the status pass's
/// worker, one pass at a time.
#pragma once

#include "inventory/NetworkLiveness.h"
#include "inventory/QueueStates.h"

namespace corvane {

class Presence;
class UDPBroadcastScanner;

class PrinterStatuses {
public:
    PrinterStatuses(InventoryContext context, UDPBroadcastScanner& scanner)
        : m_context(context), m_scanner(scanner), m_liveness(context) {}

    /// By what CUPS says of each queue, and what is on the USB bus. Changes nothing when CUPS cannot be asked.
    void refreshFromCups();

    /// By one round of discovery.
    void refreshFromNetwork();

private:
    void followStatus(InstalledPrinter& printer, const Presence& presence) const;
    void followDescription(InstalledPrinter& printer) const;
    void publish(const QList<InstalledPrinter>& before, const QList<InstalledPrinter>& after) const;

    InventoryContext m_context;
    UDPBroadcastScanner& m_scanner;
    NetworkLiveness m_liveness;
    QueueStates m_states; // As last read.
};

}
