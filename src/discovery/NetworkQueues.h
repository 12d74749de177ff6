/// Makes, finds and re-points the queue of a printer that answered discovery. Blocks: for workers.
#pragma once

#include "discovery/DiscoveryContext.h"

namespace corvane {

/// One network interface of one printer.
struct NetworkEndpoint {
    QString serial;
    QString model;
    QString ip;
    QString connectionType; // "Ethernet" or "WiFi".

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

}

class NetworkQueues {
public:
    explicit NetworkQueues(DiscoveryContext context) : m_context(context) {}

    /// Reuses a queue that reaches the printer; otherwise makes an engine queue or, failing that, one with the
    /// maker's driver.
    [[nodiscard]] bool createNetworkDriver(const NetworkEndpoint& printer) const;

    /// The name of the maker's queue that reaches the printer over the network.
    [[nodiscard]] std::optional<QString> confirmQueueExists(const NetworkEndpoint& printer) const;

    [[nodiscard]] bool updateLpadminURI(const QString& queueName, const NetworkEndpoint& printer) const;

    /// Whether the URI leads to this computer's engine for that printer. Any transport will do unless one is named;
    /// a URI without a transport stands for whichever is asked for.
    [[nodiscard]] bool isLocalEngineQueue(const QString& uri, const QString& serial,
                                          const std::optional<QString>& transport = {}) const;

    [[nodiscard]] static bool isNetworkURI(const QString& uri);

private:
    DiscoveryContext m_context;
};

}
