/// What shows that a printer cannot print although CUPS calls its queue idle. Gathered once for a whole list.
#pragma once

#include "inventory/InventoryContext.h"
#include "share/ShareSeenStore.h"

namespace corvane {

[[nodiscard]] bool isOnBus(const QList<PrinterInfo>& bus, const QString& serial);

class Presence {
public:
    /// Blocks: for workers.
    explicit Presence(InventoryContext context);

    [[nodiscard]] const QList<PrinterInfo>& usbBus() const { return m_usbBus; }

    /// Unplugged, frozen, or shared by a computer that does not answer.
    [[nodiscard]] bool isAbsent(const InstalledPrinter& printer) const;

private:
    const SharedEngines& m_engines;
    QList<PrinterInfo> m_usbBus;
    QSet<QString> m_frozenIPs;
    SharesSeen m_shares;
};

}
