/// The rebuild's repairs to what CUPS holds already: queues that are one too many, and queues that have no printer to
/// their name. Blocks: for workers.
#pragma once

#include "inventory/InventoryContext.h"

namespace corvane {

class QueueTidying {
public:
    explicit QueueTidying(InventoryContext context) : m_context(context) {}

    /// Leaves one queue for each device URI, but for those that the registry names for other printers. One that would
    /// not go is taken out of the list all the same.
    void removeDuplicates(QList<InstalledPrinter>& printers) const;

    /// Removes the queues of interfaces that their printers have reported as switched off.
    void removeDisabledInterfaces(QList<InstalledPrinter>& printers) const;

    /// Gives a network queue without a serial to the only printer that it can belong to.
    void adoptOrphans(QList<InstalledPrinter>& printers) const;

private:
    [[nodiscard]] QStringList deleteAllButOne(const QString& uri, const QStringList& names) const;
    /// The serial of the printer whose registry entry names the queue, or empty.
    [[nodiscard]] QString claimant(const QString& queue) const;
    [[nodiscard]] bool isInterfaceDisabled(const InstalledPrinter& printer) const;
    void adopt(InstalledPrinter& printer, const QString& owner) const;

    InventoryContext m_context;
};

}
