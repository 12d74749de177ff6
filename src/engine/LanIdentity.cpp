/*
 * Collects what is known of the device at a printer's address into an `Evidence`, has
 * `LanIdentityRule` judge it, and asks the device for its report when the answer is `proveSerial`.
 * `prepare` may connect and leaves a proof in `m_proofs`; `confirm` comes after it, once the job's
 * connection is open, and relies on that proof wherever no MAC is expected. A proof made at an
 * address the registry lists also binds the MAC, so that later jobs can be decided by the
 * neighbour table alone. `m_mutex` guards the proofs and pauses, and is not held while a device is
 * asked.
 */
#include "engine/LanIdentity.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "engine/EngineLog.h"
#include "link/Links.h"
#include "link/LookupSnapshot.h"
#include "link/NeighbourTable.h"
#include "platform/NetworkFacts.h"

#include <algorithm>

namespace corvane {

namespace {

using Verdict = LanIdentityRule::Verdict;
using Kind = DeliveryOutcome::Kind;

/// A device that did not prove itself is not asked again for this long, so that every retry of a waiting job does
/// not send it another request.
constexpr Duration unprovenPause = 30s;
constexpr Duration resolvingTimeout = 1500ms;

QString wrongDevice(const LanIdentity::Printer& printer) {
    return compose("Another device answers at {} now, not the printer {}: the job waits until Corvane finds the "
                   "printer again.",
                   printer.ip, printer.serial);
}

QString unproven(const LanIdentity::Printer& printer) {
    return compose("The device at {} did not show that it is the printer {}: the job waits until Corvane finds the "
                   "printer again.",
                   printer.ip, printer.serial);
}

}

// Only the Wi-Fi addresses are looked through, so an address in neither list counts as Ethernet.
// With Ethernet MAC A, Wi-Fi MAC B and a Wi-Fi address, `expectedMAC` is B and `macs` is A, B. An
// unusable MAC leaves `expectedMAC` empty and is not listed.
LanIdentity::Printer LanIdentity::Printer::of(const ServedQueue& queue) {
    const ServedPrinter& printer = queue.printer;
    const QString ip = queue.transport.address;
    const bool isWiFi = printer.wifiIPs.contains(ip);
    Printer expected{.serial = printer.serial,
                     .ip = ip,
                     .expectedMAC = usableMacKey(isWiFi ? printer.wifiMAC : printer.ethernetMAC),
                     .isWiFi = isWiFi};
    for (const QString& mac : {usableMacKey(printer.ethernetMAC), usableMacKey(printer.wifiMAC)}) {
        if (!mac.isEmpty())
            expected.macs.append(mac);
    }
    return expected;
}

// `resolved` comes first, so that an entry which the table has merely forgotten does not cost the
// printer a report.
std::optional<DeliveryOutcome> LanIdentity::prepare(const Printer& printer) const {
    switch (LanIdentityRule::verdict(resolved(evidence(printer)))) {
    case Verdict::send: return std::nullopt;
    case Verdict::wrongDevice: return DeliveryOutcome{Kind::notConnectedNow, wrongDevice(printer)};
    case Verdict::proveSerial: break;
    }
    return prove(printer);
}

// Uses `evidence` without `resolved`, since the job's own connection has just made the system look
// the device up. If no MAC is expected and the serial was proved at MAC A, but the table now shows
// B, the proof no longer holds and the job is stopped here.
std::optional<QString> LanIdentity::confirm(const Printer& printer) const {
    switch (LanIdentityRule::verdict(evidence(printer))) {
    case Verdict::send: return std::nullopt;
    case Verdict::wrongDevice: return wrongDevice(printer);
    case Verdict::proveSerial: break; // What answered is not the device that proved itself.
    }
    return unproven(printer);
}

LanIdentityRule::Verdict LanIdentity::byNeighbourTable(const Printer& printer, Lookup lookup) const {
    LanIdentityRule::Evidence facts = evidence(printer);
    if (lookup == Lookup::afterConnecting)
        facts = resolved(std::move(facts));
    // Without this, a proof of the last few minutes would turn `proveSerial` into `send`, and the
    // caller would take it for the table's word.
    facts.proof.reset();
    return LanIdentityRule::verdict(facts);
}

bool LanIdentity::isPausedAfterFailing(const Printer& printer) const {
    return isPaused(pauseKey(printer));
}

// The MAC is in the key so that a different device which takes over the address is asked at once.
// Beyond the link that part stays empty, because the table could only give the router's.
QString LanIdentity::pauseKey(const Printer& printer) const {
    const bool isNear = isOnLink(printer.ip);
    return compose("{}|{}|{}", printer.ip, (isNear ? neighbourMAC(printer.ip) : std::nullopt).value_or(QString()),
                   printer.serial);
}

bool LanIdentity::isPaused(const QString& pauseKey) const {
    const std::scoped_lock lock(m_mutex);
    const auto until = m_unprovenUntil.constFind(pauseKey);
    // A pause that has run out stays in the map and simply stops counting; a later failure under
    // the same key overwrites it.
    return until != m_unprovenUntil.cend() && m_runtime.clock.steadyNow() < *until;
}

std::optional<DeliveryOutcome> LanIdentity::prove(const Printer& printer) const {
    const bool isNear = isOnLink(printer.ip);
    const QString pauseKey = this->pauseKey(printer);
    if (isPaused(pauseKey))
        return DeliveryOutcome{Kind::notConnectedNow, unproven(printer)};

    // Blocks on the network, so no lock is held; two threads may therefore ask the same device at
    // once.
    const ReportProbe::Answer answer = m_probe.read(printer.ip);
    // Nothing was asked of a printer that is away or in use, so nothing is held against it.
    if (!answer.wasAsked()) {
        const Kind kind = answer.end == PrinterTCPQuery::End::busy ? Kind::busy : Kind::notConnectedNow;
        return DeliveryOutcome{kind, answer.error};
    }
    const bool isProven = answer.report && serialsMatch(answer.report->serial, printer.serial);
    // Read again: the report's connection has made the system look the device up.
    const std::optional<QString> mac = isNear ? neighbourMAC(printer.ip) : std::nullopt;
    const SteadyTime now = m_runtime.clock.steadyNow();
    // Held to the end of the method, binding included. The mutex is not recursive, so nothing
    // called from here on may use `isPaused` or `evidence`, which lock it too.
    const std::scoped_lock lock(m_mutex);
    if (!isProven) {
        m_unprovenUntil.insert(pauseKey, now + unprovenPause);
        // There is one proof for each address, so this also drops one that was made there for
        // another printer.
        m_proofs.remove(printer.ip);
        const QString told = answer.report ? "its report names " + answer.report->serial : answer.failure;
        EngineLog::warn(compose("{} is not shown to be {} — {}", printer.ip, printer.serial, told));
        return DeliveryOutcome{Kind::notConnectedNow, unproven(printer)};
    }
    m_unprovenUntil.remove(pauseKey);
    if (mac)
        bindAtListedAddress(printer, *mac);
    // An empty MAC is stored when the table gave none. `holds` compares it as it is, so the proof
    // stands only while the table still gives none, as it does beyond the link.
    m_proofs.insert(printer.ip,
                    {.serial = printer.serial, .ip = printer.ip, .mac = mac.value_or(QString()), .provedAt = now});
    EngineLog::info(compose("{} is shown to be {} by its report{}", printer.ip, printer.serial,
                            mac ? compose(", at MAC {}", normalizeMac(*mac)) : QString()));
    return std::nullopt;
}

// Runs with `m_mutex` held by `prove`.
void LanIdentity::bindAtListedAddress(const Printer& printer, const QString& mac) const {
    // A device found elsewhere by its serial alone may be anyone's: only the printer's own address tells who it is.
    const auto listsIt = [&](const LookupRecord& row) {
        return row.isNetwork() && row.ipAddress == printer.ip && serialsMatch(row.serialNumber, printer.serial);
    };
    if (std::ranges::none_of(LookupSnapshot::load(LookupSnapshot::path(m_runtime.paths)), listsIt))
        return;
    const BoundMACs::Binding binding = m_bound.bind(printer.serial, printer.isWiFi, mac);
    if (binding == BoundMACs::Binding::unsaved)
        EngineLog::warn("Could not write " + BoundMACs::path(m_runtime.paths));
    // `unsaved` passes here too, so such a binding is logged both as not written and as bound.
    if (binding != BoundMACs::Binding::none) {
        EngineLog::info(compose("{} is bound to MAC {} on its {} interface", printer.serial, normalizeMac(mac),
                                printer.isWiFi ? "Wi-Fi" : "Ethernet"));
    }
}

// Only gathers, without connecting to the device. `now` is taken before the proof is fetched, so a
// proof that another thread stores in between has a negative age, which `holds` rejects.
LanIdentityRule::Evidence LanIdentity::evidence(const Printer& printer) const {
    LanIdentityRule::Evidence facts{.serial = printer.serial,
                                    .ip = printer.ip,
                                    .isOnLink = isOnLink(printer.ip),
                                    .expectedMAC = printer.expectedMAC,
                                    .printerMACs = printer.macs,
                                    .now = m_runtime.clock.steadyNow()};
    // What the engine bound stands where the registry knows nothing.
    if (facts.expectedMAC.isEmpty())
        facts.expectedMAC = m_bound.of(printer.serial, printer.isWiFi).value_or(QString());
    // `verdict` looks for the neighbour's MAC in `printerMACs`, not in `expectedMAC`. If a bound
    // MAC were only expected and not listed, the printer itself would be judged `wrongDevice`.
    // Both interfaces are added because either may be the one that answers.
    for (const bool isWiFi : {false, true}) {
        if (const auto bound = m_bound.of(printer.serial, isWiFi); bound && !facts.printerMACs.contains(*bound))
            facts.printerMACs.append(*bound);
    }
    if (facts.isOnLink)
        facts.neighbourMAC = neighbourMAC(printer.ip);
    const std::scoped_lock lock(m_mutex);
    if (const auto proof = m_proofs.constFind(printer.ip); proof != m_proofs.cend())
        facts.proof = *proof;
    return facts;
}

// Connects only where an entry could decide something: beyond the link the table cannot name the
// device, and without an expected MAC the verdict rests on the proof or the report anyway.
LanIdentityRule::Evidence LanIdentity::resolved(LanIdentityRule::Evidence facts) const {
    // The table forgets a device that has not been spoken to for a while; any connection, however it ends, makes
    // the system look it up again.
    if (facts.isOnLink && !facts.expectedMAC.isEmpty() && !facts.neighbourMAC) {
        (void)m_links.tcp.probePrinter(facts.ip, resolvingTimeout);
        // May still be nothing when no device answered; the verdict then falls back to the proof
        // or to `proveSerial`.
        facts.neighbourMAC = neighbourMAC(facts.ip);
    }
    return facts;
}

std::optional<QString> LanIdentity::neighbourMAC(const QString& ip) const {
    return NeighbourTable::macAt(m_network, ip);
}

bool LanIdentity::isOnLink(const QString& ip) const {
    return NeighbourTable::isOnLink(m_network, ip);
}

}
