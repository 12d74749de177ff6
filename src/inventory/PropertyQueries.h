/// Reads, one printer at a time, the configuration reports that the registry still lacks. The registry counts the
/// attempts, so nothing is kept here. Blocks: for workers, on any thread.
#pragma once

#include "inventory/InventoryContext.h"

#include <mutex>

namespace corvane {

/// The USB entries, then the others. A printer that is plugged in is never asked over the network.
[[nodiscard]] RegistryEntries allConfigQueryPlan(RegistryEntries entries, const QList<PrinterInfo>& usbBus);

class PropertyQueries {
public:
    explicit PropertyQueries(InventoryContext context) : m_context(context) {}

    /// Tries each entry that is due once. Waits for a round that another thread is making.
    void autoQueryProperties() const;

    /// The same, for a status pass. Whether any entry was verified.
    [[nodiscard]] bool retryUnverified() const;

private:
    void query(const PrinterLookupEntry& entry) const;
    [[nodiscard]] QString readReport(const PrinterLookupEntry& entry) const;
    void accept(const PrinterLookupEntry& entry, const QString& report) const;
    void giveSerial(const PrinterLookupEntry& entry, const QString& serial) const;
    void noteSilence(const PrinterLookupEntry& entry, int attempt) const;
    void log(const QString& message) const { m_context.queues.log.log(message); }

    InventoryContext m_context;
    mutable std::mutex m_oneRound;
};

}
