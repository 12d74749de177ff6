/// Looks for network printers that are no longer found at their known address, with the window closed as well: by
/// the printers' own discovery broadcast, from each of this computer's addresses. A reply that carries one of a
/// printer's MACs, the registry's or one that the engine bound, names its new address only where the sender is on
/// this computer's link and the neighbour table shows that it has one of them: any device can write a MAC into its
/// reply, and this computer tells the network its printers' MACs. The registry's addresses are looked at first, so that
/// a printer back where it was wins there. A printer whose MACs nobody knows, or a reply from beyond the link, is
/// followed by the serial alone only where the owner allows it (`engine-follow-by-serial`) and nothing answers at its
/// old address, and the device must show the serial at the candidate address first. What it finds stands
/// over the registry until the registry itself has word of the printer again (see `PrinterCandidates`). One for each
/// engine, in `PrinterSender`; usable from any thread, and a search blocks.
#pragma once

#include "core/Runtime.h"
#include "discovery/ProbeSocket.h"
#include "engine/LanIdentity.h"
#include "engine/PrinterCandidates.h"

#include <QMap>
#include <QSet>

#include <mutex>

namespace corvane {

class Links;
class NetworkFacts;

class PrinterSearch {
public:
    using Sighting = PrinterCandidates::Sighting;

    /// A printer is looked for no more often than this: every search is a broadcast to the whole network.
    static constexpr Duration pause = 30s;
    /// For a printer whose job is being tried: about as often as CUPS tries it again, so that a printer which has come
    /// back costs the job one more try at most, not three.
    static constexpr Duration pauseForAJob = 10s;
    static constexpr Duration window = 1500ms; // How long each broadcast is listened to.
    static constexpr int maxProofs = 3;        // For a search, of devices asked for their report.
    static constexpr int maxLookups = 3;       // For a search, of devices connected to for their neighbour entry.
    static constexpr qsizetype maxReplies = 64;

    /// A printer that is not where it was.
    struct Wanted {
        QString serial;
        QString model;
        QString lostIP; // Where it was looked for.
        bool isWiFi = false;
        QString ethernetMAC; // As `usableMacKey` gives them; empty when unknown.
        QString wifiMAC;

        /// Those that are known.
        [[nodiscard]] QStringList macs() const;

        [[nodiscard]] static Wanted of(const ServedQueue& queue);
        /// With the MACs that the registry's rows of the serial give.
        [[nodiscard]] static Wanted of(const KnownNetwork& printer, const QList<LookupRecord>& registry);

        bool operator==(const Wanted&) const = default;
    };

    PrinterSearch(Runtime runtime, Links& links, const NetworkFacts& network, ProbeSocket& socket,
                  const LanIdentity& identity)
        : m_runtime(runtime), m_links(links), m_network(network), m_socket(socket), m_identity(identity) {}

    /// Looks for those of them that were not looked for during the last `after`, unless a search is under way.
    /// Returns what it found, which `sightings` then holds too.
    QList<Sighting> lookFor(const QList<Wanted>& wanted, Duration after = pause);

    /// The latest of each printer's interfaces.
    [[nodiscard]] QList<Sighting> sightings() const;

    /// Where the printer's latest search found it, when that is not where it was looked for.
    [[nodiscard]] std::optional<Sighting> foundElsewhere(const Wanted& wanted) const;

private:
    [[nodiscard]] QList<Wanted> admitted(const QList<Wanted>& wanted, Duration after);
    /// Where the registry knows no MAC for the interface looked for, the one that the engine bound.
    void withBoundMAC(Wanted& wanted) const;
    /// What one search may still ask of devices, for all the printers that it looks for.
    struct Budget {
        int proofs = 0;
        int lookups = 0;
    };

    /// Past `maxReplies`, a reply is kept only when it carries one of `awaitedMACs` (as `usableMacKey` gives them), for
    /// as many again.
    [[nodiscard]] QList<Datagram> broadcast(const QSet<QString>& awaitedMACs) const;
    [[nodiscard]] std::optional<Sighting> find(const Wanted& wanted, const QList<Datagram>& replies,
                                               const QList<LookupRecord>& registry, bool followsBySerial,
                                               Budget& budget) const;
    /// The first of `replies` whose device, on this computer's link, the neighbour table shows with one of the
    /// printer's MACs; those from beyond the link go to `beyond`.
    [[nodiscard]] std::optional<Sighting> byNeighbourTable(const Wanted& wanted, const QList<Datagram>& replies,
                                                           QList<Datagram>& beyond, Budget& budget) const;
    /// The first of `replies` whose device shows the printer's serial in its report, not at the address looked at.
    [[nodiscard]] std::optional<Sighting> bySerial(const Wanted& wanted, const QList<Datagram>& replies,
                                                   Budget& budget) const;
    void note(const Sighting& sighting);

    Runtime m_runtime;
    Links& m_links;
    const NetworkFacts& m_network;
    ProbeSocket& m_socket;
    const LanIdentity& m_identity;
    std::mutex m_searching; // Held for a whole search.
    mutable std::mutex m_mutex;
    QMap<QString, SteadyTime> m_lookedForAt; // By serial.
    QList<Sighting> m_sightings;
    QMap<QString, Sighting> m_lastFound; // By serial: what its latest search found.
};

}
