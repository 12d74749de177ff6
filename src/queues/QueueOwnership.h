/// Ties queues to printers: whose a device URI is, which queue serves a printer, and which queues only duplicate one
/// of ours. Rules over a listing; none of them waits for anything.
#pragma once

#include "queues/QueueClaimRule.h"
#include "queues/QueueList.h"
#include "registry/PrinterLookupEntry.h"

#include <QStringList>

#include <optional>

namespace corvane {

class SharedEngines;

/// Whether the entry is for a printer's Wi-Fi or Ethernet connection.
[[nodiscard]] bool isNetworkEntry(const PrinterLookupEntry& entry);

/// Whether a device that answered with `mac` may be the entry's printer: the MAC is one of its own, or the entry never
/// learnt one and cannot tell.
[[nodiscard]] bool macAgrees(const PrinterLookupEntry& entry, const QString& mac);

class QueueOwnership {
public:
    explicit QueueOwnership(const SharedEngines& engines) : m_engines(engines) {}

    /// It carries one of the maker's identifiers, or prints through an engine on any computer.
    [[nodiscard]] bool isVelmoraQueue(const CupsQueue& queue) const;

    /// One that this or an earlier version made with the maker's driver: ours by name, or on the maker's USB device
    /// or the BLE backend, which only we install. Not one that leads to an engine, nor one parked on a file.
    [[nodiscard]] bool hasOurDriver(const CupsQueue& queue) const;

    /// The upper-cased serial of the printer that this computer reaches by `uri`, when that is certain.
    [[nodiscard]] std::optional<QString> queueOwnerSerial(const QString& uri, const RegistryEntries& entries) const;

    /// What the registry and the URI say about whether the queue is the printer's that proved `serial` and answered
    /// with `mac`. Which printers an entry stands for goes by `serialsMatch`.
    [[nodiscard]] QueueClaimRule::Evidence claimEvidence(const CupsQueue& queue, const QString& serial,
                                                         const QString& mac, const RegistryEntries& entries) const;

    /// The queue that serves the printer over USB, directly or through our engine. One of ours is preferred.
    [[nodiscard]] std::optional<QString> findExistingDriver(const QueueList& queues, const QString& model,
                                                            const QString& serial) const;

    /// Those that print through this computer's engine: all, or one printer's.
    [[nodiscard]] QueueList engineQueues(const QueueList& queues, const std::optional<QString>& serial = {}) const;

    /// The queues that the system added by itself for a USB printer that has one of ours.
    [[nodiscard]] QStringList duplicateAutoAddQueuesToReap(const QueueList& queues) const;

private:
    [[nodiscard]] bool isLocalUSBEngine(const QString& uri, const QString& serial) const;

    const SharedEngines& m_engines;
};

}
