/// Makes, finds and re-points the queue of a printer that answered discovery. Blocks: for workers.
#pragma once

#include "discovery/DiscoveryContext.h"
#include "queues/QueueClaimRule.h"

namespace corvane {

class PrinterLog;

/// One network interface of one printer.
struct NetworkEndpoint {
    QString serial;
    QString model;
    QString ip;
    QString connectionType; // "Ethernet" or "WiFi".
    QString mac;            // The one that it answered discovery with, in the form of `normalizeMac`.

    [[nodiscard]] QString socketURI() const { return "socket://" + ip; }

    /// The registry entry for it, before anything is known about its queue or hardware.
    [[nodiscard]] PrinterLookupEntry registryEntry(Runtime runtime) const;
};

/// Why a printer was left without a queue, for the install report.
namespace QueueFailure {

[[nodiscard]] Outcome notListed();
[[nodiscard]] Outcome notCreated(const QString& ip);
[[nodiscard]] Outcome notConfirmed(const QString& ip);
[[nodiscard]] Outcome notRepointed(const QString& ip);
[[nodiscard]] Outcome notProven(const QString& serial, const QString& ip);

}

class NetworkQueues {
public:
    explicit NetworkQueues(DiscoveryContext context) : m_context(context) {}

    /// Reuses a queue of this printer's that reaches it; otherwise makes an engine queue or, failing that, one with
    /// the maker's driver. The name of the queue, or nothing when none could be made.
    [[nodiscard]] std::optional<QString> createNetworkDriver(const NetworkEndpoint& printer) const;

    /// The name of the maker's queue that reaches the printer over the network: `made` when it is listed, or else
    /// one that is the printer's own.
    [[nodiscard]] std::optional<QString> confirmQueueExists(const NetworkEndpoint& printer,
                                                            const std::optional<QString>& made = {}) const;

    /// Whether the queue is the printer's, or whose it is.
    [[nodiscard]] QueueClaimRule::Ruling claimOf(const CupsQueue& queue, const NetworkEndpoint& printer) const;

    /// Once the printer has proved who answers at its address, the other printers that the registry placed there
    /// have left it: they lose the address and show Offline until they are seen again. Their queues that still lead
    /// there are stopped, so that their jobs wait for them rather than come out of this printer.
    void evictOthersAt(const NetworkEndpoint& printer) const;

    /// Takes jobs again when `evictOthersAt` stopped it; a queue that the user paused stays paused.
    void resume(const QString& queueName) const;

    [[nodiscard]] bool updateLpadminURI(const QString& queueName, const NetworkEndpoint& printer) const;

    /// Whether the URI leads to this computer's engine for that printer. Any transport will do unless one is named;
    /// a URI without a transport stands for whichever is asked for.
    [[nodiscard]] bool isLocalEngineQueue(const QString& uri, const QString& serial,
                                          const std::optional<QString>& transport = {}) const;

    [[nodiscard]] static bool isNetworkURI(const QString& uri);

private:
    /// Stops a queue that leads to an address another printer holds now, unless the user paused it already.
    void hold(const QString& queueName, const QString& ip, const PrinterLog& log) const;

    DiscoveryContext m_context;
};

}
