/// Chooses the name and description of a printer's queue, so that it does not take another printer's.
/// Usable from any thread.
#pragma once

#include "queues/QueueList.h"

#include <optional>

namespace corvane {

class CupsTools;
class PrinterLookupTable;
class QueueOwnership;

struct QueueNames {
    QString queueName;
    QString displayName;

    /// "Velmora-7731R-LAN" for "Ethernet"; "Velmora-7731R" for a printer that has only USB. `connectionType` is
    /// "USB", "WiFi", "Ethernet" or "Bluetooth".
    [[nodiscard]] static QueueNames plain(const QString& model, const QString& serial, const QString& connectionType);

    /// For the second printer of a model: with the last six characters of its serial.
    [[nodiscard]] QueueNames suffixed(const QString& serial) const;

    bool operator==(const QueueNames&) const = default;
};

class QueueNaming {
public:
    QueueNaming(CupsTools& tools, const QueueOwnership& ownership, const PrinterLookupTable& registry)
        : m_tools(tools), m_ownership(ownership), m_registry(registry) {}

    /// Nothing when the queues cannot be listed: make no queue then. Blocks.
    [[nodiscard]] std::optional<QueueNames> printerQueueNames(const QString& model, const QString& serial,
                                                              const QString& connectionType) const;

    /// The same for a caller that has a listing.
    [[nodiscard]] QueueNames printerQueueNames(const QueueList& queues, const QString& model, const QString& serial,
                                               const QString& connectionType) const;

    /// Whether a queue of that name is known to be another printer's.
    [[nodiscard]] bool isRecordedByAnother(const QString& name, const QString& serial) const;
    [[nodiscard]] bool belongsToAnother(const QueueList& queues, const QString& name, const QString& serial) const;

private:
    [[nodiscard]] bool isFreeFor(const QueueList& queues, const QString& name, const QString& serial,
                                 const QString& connectionType) const;

    CupsTools& m_tools;
    const QueueOwnership& m_ownership;
    const PrinterLookupTable& m_registry;
};

}
