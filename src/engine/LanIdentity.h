/// Makes sure that what answers at a printer's network address is that printer before the engine sends it a job: by
/// the neighbour table's MAC where the registry knows the printer's, or the engine has bound it, and the address is on
/// this computer's link; otherwise by the serial in its configuration report, which then stands for that address and
/// MAC for a while. The first device that shows the serial at an address that the registry gives the printer binds
/// that interface's MAC (see `BoundMACs`).
/// One for each engine, in `PrinterSender`. Blocks, so call it on a worker; usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "discovery/ReportProbe.h"
#include "engine/DeliveryOutcome.h"
#include "engine/LanIdentityRule.h"
#include "engine/ServedPrinters.h"
#include "link/BoundMACs.h"

#include <QMap>

#include <mutex>

namespace corvane {

class Links;
class NetworkFacts;

class LanIdentity {
public:
    /// What is known of the printer that the engine means to reach at one of its addresses.
    struct Printer {
        QString serial;
        QString ip;
        QString expectedMAC; // The registry's for the interface at that address, as `macKey` gives it; or empty.
        QStringList macs;    // Every one that the registry knows of the printer, in the same form.
        bool isWiFi = false; // Which of the printer's interfaces has that address, by the registry's guess.

        [[nodiscard]] static Printer of(const ServedQueue& queue);
    };

    LanIdentity(Runtime runtime, Links& links, const NetworkFacts& network)
        : m_runtime(runtime),
          m_links(links),
          m_network(network),
          m_probe(links),
          m_bound(BoundMACs::path(runtime.paths)) {}

    /// Before connecting: asks the device for its report when only that can tell who it is. How the job ends
    /// without being sent, which is always worth a retry; nothing when it may go ahead.
    [[nodiscard]] std::optional<DeliveryOutcome> prepare(const Printer& printer) const;

    /// Once connected and before the first byte, when the neighbour table names the device that answered: a reason,
    /// for the user, not to send; nothing when the job may go ahead.
    [[nodiscard]] std::optional<QString> confirm(const Printer& printer) const;

    /// How the neighbour table looks up an address.
    enum class Lookup { asItIs, afterConnecting };

    /// What the neighbour table alone says of the device at `printer.ip`, whose MAC is to be `printer.expectedMAC`:
    /// `send` where it shows one of the printer's MACs, `wrongDevice` where another, `proveSerial` where it cannot
    /// tell, beyond this computer's link or with no entry. A serial that the device showed counts for nothing here.
    /// With `afterConnecting`, a device on the link that the table has no entry for is connected to first.
    [[nodiscard]] LanIdentityRule::Verdict byNeighbourTable(const Printer& printer, Lookup lookup) const;

    /// Whether the address is in the subnet of one of this computer's interfaces, where the neighbour table holds the
    /// device's own MAC.
    [[nodiscard]] bool isOnLink(const QString& ip) const;

    /// Whether the device there failed to show the serial a short while ago, and so is not asked again yet.
    [[nodiscard]] bool isPausedAfterFailing(const Printer& printer) const;

    /// What the engine has bound of printers' MACs.
    [[nodiscard]] const BoundMACs& bound() const { return m_bound; }

private:
    [[nodiscard]] LanIdentityRule::Evidence evidence(const Printer& printer) const;
    /// With the neighbour table's entry for a device on the link whose MAC is expected, once it has been spoken to.
    [[nodiscard]] LanIdentityRule::Evidence resolved(LanIdentityRule::Evidence facts) const;
    [[nodiscard]] std::optional<QString> neighbourMAC(const QString& ip) const;
    [[nodiscard]] std::optional<DeliveryOutcome> prove(const Printer& printer) const;
    /// For each printer: a device that is not one printer may well be another that the engine serves here.
    [[nodiscard]] QString pauseKey(const Printer& printer) const;
    [[nodiscard]] bool isPaused(const QString& pauseKey) const;
    /// Binds the MAC of a device that showed the serial at one of the printer's addresses in the registry.
    void bindAtListedAddress(const Printer& printer, const QString& mac) const;

    Runtime m_runtime;
    Links& m_links;
    const NetworkFacts& m_network;
    const ReportProbe m_probe;
    mutable BoundMACs m_bound;
    mutable std::mutex m_mutex;
    mutable QMap<QString, LanIdentityRule::Proof> m_proofs; // By address.
    mutable QMap<QString, SteadyTime> m_unprovenUntil;      // By address and MAC.
};

}
