/// Tells which print engine a queue's device URI names, also when the URI is one of an engine's Bonjour
/// advertisements, and where that engine's computer is. One for each process; usable from any thread.
#pragma once

#include "core/Clock.h"
#include "share/SharedEngineInfo.h"

#include <QHash>

#include <mutex>

namespace corvane {

class Bonjour;
class NetworkFacts;

class SharedEngines {
public:
    struct HostAddress {
        QString ip;  // The host's name when it does not resolve.
        QString mac; // With dashes; possibly empty.

        bool operator==(const HostAddress&) const = default;
    };

    SharedEngines(const Clock& clock, Bonjour& bonjour, const NetworkFacts& network)
        : m_clock(clock), m_bonjour(bonjour), m_network(network) {}

    /// Never waits: a "dnssd://" URI gives what `resolveSharedEngineInfo` last found for it, however long ago.
    [[nodiscard]] std::optional<SharedEngineInfo> sharedEngineInfo(const QString& uri) const;

    /// Looks an engine's advertisement up, at most once a minute. Blocks: for workers.
    std::optional<SharedEngineInfo> resolveSharedEngineInfo(const QString& uri);

    /// Blocks: for workers.
    [[nodiscard]] HostAddress sharedHostAddress(const SharedEngineInfo& info) const;

private:
    struct Lookup {
        std::optional<SharedEngineInfo> info;
        SteadyTime at;
    };

    [[nodiscard]] std::optional<Lookup> lastLookup(const QString& uri) const;
    [[nodiscard]] std::optional<SharedEngineInfo> lookUp(const QString& serviceName);

    const Clock& m_clock;
    Bonjour& m_bonjour;
    const NetworkFacts& m_network;

    mutable std::mutex m_mutex;
    QHash<QString, Lookup> m_lookups; // By URI.
};

}
