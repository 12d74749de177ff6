/*
 * Finds the present address of printers that stopped answering at their old one. `lookFor` limits
 * how often each serial is sought, completes the MACs, sends one round of broadcasts for all the
 * printers together and then judges the collected replies for each printer in turn. A printer with
 * a known MAC is matched through the neighbour table, and others by a proof of their serial; both
 * draw on one budget for the whole search. `m_searching` is held throughout, while `m_mutex`
 * guards the results only briefly, so that readers need not wait for a search.
 */
#include "engine/PrinterSearch.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "engine/EngineLog.h"
#include "link/DiscoveryProtocol.h"
#include "link/Links.h"
#include "link/LookupSnapshot.h"
#include "link/PrinterMoveRule.h"
#include "platform/NetworkFacts.h"

#include <QSet>

#include <algorithm>

namespace corvane {

namespace {

// A printer that gets the probe while it answers a query may hang; a job is not kept waiting long for that.
constexpr Duration longestWaitForQueries = 3s;

// Serials are compared without regard to case elsewhere, so the maps need one spelling: "ab12" and
// "AB12" share an entry.
QString keyOf(const QString& serial) {
    return serial.toUpper();
}

// The MAC that the reply claims, in key form so that it can be compared with those in `Wanted`. It
// is no proof of who sent the reply.
std::optional<QString> macOf(const Datagram& reply) {
    const auto mac = DiscoveryProtocol::macIn(reply.data, reply.sender);
    return mac ? std::optional(macKey(*mac)) : std::nullopt;
}

QSet<QString> macsOf(const QList<PrinterSearch::Wanted>& wanted) {
    QSet<QString> macs;
    for (const PrinterSearch::Wanted& printer : wanted) {
        for (const QString& mac : printer.macs())
            macs.insert(mac);
    }
    return macs;
}

/// Those that the registry knows belong to printers, so that no other printer is asked to prove its serial.
QSet<QString> registeredMACs(const QList<LookupRecord>& registry) {
    QSet<QString> macs;
    for (const LookupRecord& row : registry) {
        for (const QString& mac : {row.ethernetMAC, row.wifiMAC}) {
            if (const QString key = usableMacKey(mac); !key.isEmpty())
                macs.insert(key);
        }
    }
    return macs;
}

/// Where the registry puts the printer: a reply from there comes first.
QList<Datagram> listedFirst(QList<Datagram> replies, const QString& serial, const QList<LookupRecord>& registry) {
    const auto isListed = [&](const Datagram& reply) {
        const QString ip = reply.sender.toString();
        return std::ranges::any_of(registry, [&](const LookupRecord& row) {
            return row.connectionType != "USB" && row.connectionType != "BT" && row.ipAddress == ip &&
                   row.serialNumber.compare(serial, Qt::CaseInsensitive) == 0;
        });
    };
    // Stable, so that replies keep their order of arrival within both groups. The others are only
    // moved back, not dropped.
    std::ranges::stable_partition(replies, isListed);
    return replies;
}

}

// An empty list means that no MAC is known, and `find` chooses its way of matching by that.
QStringList PrinterSearch::Wanted::macs() const {
    QStringList known;
    for (const QString& mac : {ethernetMAC, wifiMAC}) {
        if (!mac.isEmpty())
            known.append(mac);
    }
    return known;
}

PrinterSearch::Wanted PrinterSearch::Wanted::of(const ServedQueue& queue) {
    const ServedPrinter& printer = queue.printer;
    return {.serial = printer.serial,
            .model = printer.model,
            .lostIP = queue.transport.address,
            .isWiFi = printer.wifiIPs.contains(queue.transport.address),
            .ethernetMAC = usableMacKey(printer.ethernetMAC),
            .wifiMAC = usableMacKey(printer.wifiMAC)};
}

// Rows of every connection type count, so a USB row can supply the Ethernet MAC too. For each of
// the two MACs, the first row with a usable one wins.
PrinterSearch::Wanted PrinterSearch::Wanted::of(const KnownNetwork& printer, const QList<LookupRecord>& registry) {
    Wanted wanted{.serial = printer.serial, .model = printer.model, .lostIP = printer.ip, .isWiFi = printer.isWiFi};
    for (const LookupRecord& row : registry) {
        if (row.serialNumber.compare(printer.serial, Qt::CaseInsensitive) != 0)
            continue;
        if (wanted.ethernetMAC.isEmpty())
            wanted.ethernetMAC = usableMacKey(row.ethernetMAC);
        if (wanted.wifiMAC.isEmpty())
            wanted.wifiMAC = usableMacKey(row.wifiMAC);
    }
    return wanted;
}

QList<PrinterSearch::Sighting> PrinterSearch::lookFor(const QList<Wanted>& wanted, Duration after) {
    // A second caller does not wait but gets an empty list, which therefore does not mean that the
    // printer was not found. Its printers are not marked as looked for either, since `admitted`
    // has not run yet.
    const std::unique_lock searching(m_searching, std::try_to_lock);
    if (!searching.owns_lock())
        return {};
    QList<Wanted> sought = admitted(wanted, after);
    // Has to come before the rule below: a bound MAC can be the only one known, and without it the
    // printer would count as one without MACs.
    for (Wanted& printer : sought)
        withBoundMAC(printer);
    // Anything may answer discovery, and any device may show the serial that this computer tells the network: a
    // printer whose MACs are not known is looked for only where the owner allows a move by the serial alone.
    const bool followsBySerial = PrinterMoveRule::followsBySerial(m_runtime.paths);
    sought.removeIf([&](const Wanted& printer) {
        if (PrinterMoveRule::mayMove(printer.macs(), followsBySerial))
            return false;
        EngineLog::info(
            compose("{} is not looked for at another address: its MAC is not known, and any device may show "
                    "its serial",
                    printer.serial));
        // Otherwise `foundElsewhere` would go on naming an address from an earlier search that the
        // rule no longer permits.
        const std::scoped_lock lock(m_mutex);
        m_lastFound.remove(keyOf(printer.serial));
        return true;
    });
    if (sought.isEmpty())
        return {};

    QStringList serials;
    for (const Wanted& printer : sought)
        serials.append(printer.serial);
    EngineLog::info(compose("Looking for {} by discovery broadcast", serials.join(", ")));
    const QList<Datagram> replies = broadcast(macsOf(sought));
    const QList<LookupRecord> registry = LookupSnapshot::load(LookupSnapshot::path(m_runtime.paths));
    QList<Sighting> found;
    // Shared by all the printers of this search: if the first uses up its three proofs, the second
    // gets none until a later search.
    Budget budget;
    for (const Wanted& printer : sought) {
        const std::optional<Sighting> sighting = find(printer, replies, registry, followsBySerial, budget);
        if (sighting) {
            // `note` locks `m_mutex` itself, and that mutex is not recursive, so it must be called
            // before the lock below is taken.
            note(*sighting);
            found.append(*sighting);
        }
        // Locked only now, since `find` may have to wait for devices. A failed search removes the
        // printer from `m_lastFound`, but its earlier entry in `m_sightings` stays.
        const std::scoped_lock lock(m_mutex);
        if (sighting)
            m_lastFound.insert(keyOf(printer.serial), *sighting);
        else
            m_lastFound.remove(keyOf(printer.serial));
    }
    if (found.isEmpty())
        EngineLog::info(compose("Discovery did not find {} ({} repl(ies))", serials.join(", "), replies.size()));
    return found;
}

QList<PrinterSearch::Sighting> PrinterSearch::sightings() const {
    const std::scoped_lock lock(m_mutex);
    return m_sightings;
}

// The result has no age limit: it stands until another search for the serial replaces or removes
// it. An address equal to `lostIP` is no help, as that is where the printer was just missed.
std::optional<PrinterSearch::Sighting> PrinterSearch::foundElsewhere(const Wanted& wanted) const {
    const std::scoped_lock lock(m_mutex);
    const auto found = m_lastFound.constFind(keyOf(wanted.serial));
    if (found == m_lastFound.cend() || found->printer.ip == wanted.lostIP)
        return std::nullopt;
    return *found;
}

void PrinterSearch::withBoundMAC(Wanted& wanted) const {
    // Only the interface that was lost is filled in; an unknown MAC of the other one stays empty.
    QString& known = wanted.isWiFi ? wanted.wifiMAC : wanted.ethernetMAC;
    if (known.isEmpty())
        known = m_identity.bound().of(wanted.serial, wanted.isWiFi).value_or(QString());
}

QList<PrinterSearch::Wanted> PrinterSearch::admitted(const QList<Wanted>& wanted, Duration after) {
    const SteadyTime now = m_runtime.clock.steadyNow();
    const std::scoped_lock lock(m_mutex);
    QList<Wanted> sought;
    for (const Wanted& printer : wanted) {
        const QString key = keyOf(printer.serial);
        const auto last = m_lookedForAt.constFind(key);
        // Both pauses are measured against the same time stamp. A printer last sought 12 s ago is
        // due for a job (10 s) but not for the ordinary search (30 s), and the job's search then
        // starts the 30 s anew.
        const bool isDue = last == m_lookedForAt.cend() || now - *last >= after;
        // Both interfaces of a printer may be wanted at once under one serial. The first sets the
        // time to `now`, so the second would seem to have been sought 0 s ago and be left out
        // without this check.
        if (isDue || std::ranges::any_of(sought, [&](const Wanted& other) { return keyOf(other.serial) == key; })) {
            m_lookedForAt.insert(key, now);
            sought.append(printer);
        }
    }
    return sought;
}

QList<Datagram> PrinterSearch::broadcast(const QSet<QString>& awaitedMACs) const {
    QList<Datagram> replies;
    for (const NetworkInterface& interface : m_network.activeInterfaces()) {
        // When no quiet moment comes within the wait, the broadcast goes out all the same, with a
        // warning.
        if (!m_links.traffic.reserveDiscovery(longestWaitForQueries))
            EngineLog::warn("Broadcasting discovery while a tcp/9100 query is open");
        const auto onDatagram = [&](const Datagram& reply) {
            const auto sameSender = [&](const Datagram& other) { return other.sender == reply.sender; };
            // Replies are gathered over all interfaces, so a device heard through two of them
            // takes one place, with its first reply. This computer's own answer is dropped.
            if (reply.sender == interface.address || std::ranges::any_of(replies, sameSender))
                return;
            // Past the room, only replies with a MAC that is looked for: a flood from other addresses must not keep
            // the printer out. Not only the first of each, since any device may write that MAC.
            const auto isAwaited = [&] {
                const auto mac = macOf(reply);
                return mac && awaitedMACs.contains(*mac) && replies.size() < 2 * maxReplies;
            };
            // With `maxReplies` at 64, the first 64 are kept whatever they carry, the next 64 only
            // with an awaited MAC, and later ones not at all.
            if (replies.size() < maxReplies || isAwaited())
                replies.append(reply);
        };
        // A failure on one interface does not end the search on the others.
        if (const auto failure = m_socket.broadcast({interface.address, window, [] {}, onDatagram}))
            EngineLog::warn(compose("No discovery broadcast from {} ({}): {}", interface.address.toString(),
                                    interface.name, failure->reason));
    }
    return replies;
}

std::optional<PrinterSearch::Sighting> PrinterSearch::find(const Wanted& wanted, const QList<Datagram>& replies,
                                                           const QList<LookupRecord>& registry, bool followsBySerial,
                                                           Budget& budget) const {
    // Once a MAC is known, a reply that does not carry one of the printer's MACs is not
    // considered, not even by serial: `beyond` too holds only replies that claim one.
    if (!wanted.macs().isEmpty()) {
        QList<Datagram> beyond;
        if (auto sighting = byNeighbourTable(wanted, listedFirst(replies, wanted.serial, registry), beyond, budget))
            return sighting;
        // Beyond the link no MAC can be seen: such a device is judged as the application's discovery judges it.
        const bool mayProve =
            PrinterMoveRule::verdict(
                {.printerMACs = wanted.macs(), .isOnLink = false, .followsBySerial = followsBySerial}) ==
            PrinterMoveRule::Verdict::proveSerial;
        return mayProve ? bySerial(wanted, beyond, budget) : std::nullopt;
    }

    // It is looked for only once its own address has failed, and where it answers there again, that address wins
    // (see `PrinterCandidates`): only a report that names the serial shows which of the others is the printer.
    const QSet<QString> others = registeredMACs(registry);
    QList<Datagram> candidates = replies;
    // Replies in which no MAC can be read stay in, as nothing shows that they belong to another
    // printer.
    candidates.removeIf([&](const Datagram& reply) {
        const auto mac = macOf(reply);
        return mac && others.contains(*mac);
    });
    return bySerial(wanted, candidates, budget);
}

std::optional<PrinterSearch::Sighting> PrinterSearch::byNeighbourTable(const Wanted& wanted,
                                                                       const QList<Datagram>& replies,
                                                                       QList<Datagram>& beyond, Budget& budget) const {
    const QStringList macs = wanted.macs();
    QList<Datagram> claims;
    for (const Datagram& reply : replies) {
        const auto mac = macOf(reply);
        if (!mac || !macs.contains(*mac))
            continue;
        if (m_identity.isOnLink(reply.sender.toString()))
            claims.append(reply);
        else
            beyond.append(reply);
    }

    using Lookup = LanIdentity::Lookup;
    // The first pass reads the table as it is for all claims; only those still undecided are
    // connected to in the second, which costs more and is limited.
    for (const Lookup lookup : {Lookup::asItIs, Lookup::afterConnecting}) {
        QList<Datagram> undecided;
        for (const Datagram& claim : claims) {
            // The count rises in the second pass only, because the left side is tested first. With
            // `maxLookups` at 3, the counts 0, 1 and 2 go ahead and the fourth attempt ends the
            // pass.
            if (lookup == Lookup::afterConnecting && budget.lookups++ >= maxLookups)
                break;
            const QString ip = claim.sender.toString();
            const QString mac = *macOf(claim);
            // The interface follows from the MAC in the reply, not from the one that was lost: a
            // printer missed on Ethernet can be found on Wi-Fi, and the sighting then says Wi-Fi.
            const LanIdentity::Printer claimed{
                .serial = wanted.serial, .ip = ip, .expectedMAC = mac, .macs = macs, .isWiFi = mac == wanted.wifiMAC};
            switch (m_identity.byNeighbourTable(claimed, lookup)) {
            case LanIdentityRule::Verdict::send:
                EngineLog::info(
                    compose("{} answers discovery at {} with MAC {}", wanted.serial, ip, normalizeMac(mac)));
                return Sighting{{wanted.serial, wanted.model, ip, claimed.isWiFi}, m_runtime.clock.now(), true};
            case LanIdentityRule::Verdict::wrongDevice:
                EngineLog::warn(compose("A discovery reply from {} gives {}'s MAC {}, but another device has that "
                                        "address",
                                        ip, wanted.serial, normalizeMac(mac)));
                // Leaves only the `switch`. The claim is not added to `undecided`, so the second
                // pass does not connect to that device.
                break;
            case LanIdentityRule::Verdict::proveSerial: undecided.append(claim); break;
            }
        }
        claims = undecided;
    }
    return std::nullopt;
}

std::optional<PrinterSearch::Sighting> PrinterSearch::bySerial(const Wanted& wanted, const QList<Datagram>& replies,
                                                               Budget& budget) const {
    for (const Datagram& reply : replies) {
        const QString ip = reply.sender.toString();
        if (ip == wanted.lostIP || !DiscoveryProtocol::isPrinterReply(reply.data, reply.sender))
            continue;
        // One that failed a moment ago is not asked now, and so does not take the place of one that may be the printer.
        const LanIdentity::Printer candidate{.serial = wanted.serial, .ip = ip};
        if (m_identity.isPausedAfterFailing(candidate))
            continue;
        if (budget.proofs == maxProofs)
            break;
        // Counted before the device is asked, so that a failed proof uses up the budget as well.
        ++budget.proofs;
        // `prepare` returns a reason to refuse, so an empty result means that the device passed.
        // The serial does not tell the interface, so the one that was lost is assumed, and `false`
        // marks the sighting as not found by MAC.
        if (!m_identity.prepare(candidate))
            return Sighting{{wanted.serial, wanted.model, ip, wanted.isWiFi}, m_runtime.clock.now(), false};
    }
    return std::nullopt;
}

void PrinterSearch::note(const Sighting& sighting) {
    const std::scoped_lock lock(m_mutex);
    // Keeps one sighting for each serial and interface, so that an older address cannot be picked
    // instead of the new one. Ethernet and Wi-Fi sightings of a printer stand side by side,
    // whereas `m_lastFound` has one entry for the serial.
    m_sightings.removeIf([&](const Sighting& other) {
        return keyOf(other.printer.serial) == keyOf(sighting.printer.serial) &&
               other.printer.isWiFi == sighting.printer.isWiFi;
    });
    m_sightings.append(sighting);
}

}
