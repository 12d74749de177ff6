/*
 * Each round merges what USB, the network and Bluetooth offer into one entry per printer, with the
 * registry filling in details. `run` takes the attached USB devices first, then probes network
 * addresses, then adds Bluetooth printers, and a printer's transports are listed in that order.
 * Between rounds, `m_usb` and `m_addresses` carry the miss counts that keep a printer served
 * through brief absences. Known network and Bluetooth printers also live in stores on disk,
 * written only when their lists change.
 */
#include "engine/PrinterSurvey.h"

#include "core/Compose.h"
#include "engine/EngineLog.h"
#include "engine/EngineOptions.h"
#include "engine/PrinterCandidates.h"
#include "link/Links.h"
#include "queues/VendorDrivers.h"

#include <algorithm>
#include <future>
#include <map>

namespace corvane {

namespace {

// Shared by USB devices and network addresses: two misses in a row are tolerated, the third ends
// it.
constexpr int missesUntilDropped = 3;
constexpr Duration probeTimeout = 1500ms;

// A printer takes one connection at a time, so one that answers is not asked on every tick.
constexpr Duration answeringProbeInterval = 14s;

// The first non-empty value wins, so the order of the calls decides which source takes precedence.
void fillIn(QString& field, const QString& value) {
    if (field.isEmpty())
        field = value;
}

/// Gathers the transports of each printer, in the order of their finding.
class Roster {
public:
    explicit Roster(const QList<LookupRecord>& registry) : m_registry(registry) {}

    // Serials match whatever their case. `model` counts only when this creates the entry; a later
    // find adds just its transport. Use the returned reference before the next `add`, which may
    // move the list's elements.
    ServedPrinter& add(const QString& serial, const QString& model, const EngineTransport& transport) {
        auto printer = std::ranges::find_if(m_printers, [&](const ServedPrinter& other) {
            return other.serial.compare(serial, Qt::CaseInsensitive) == 0;
        });
        if (printer == m_printers.end())
            printer = m_printers.insert(m_printers.cend(), describe(serial, model));
        if (!printer->transports.contains(transport))
            printer->transports.append(transport);
        return *printer;
    }

    [[nodiscard]] const QList<ServedPrinter>& printers() const { return m_printers; }

private:
    [[nodiscard]] ServedPrinter describe(const QString& serial, const QString& model) const {
        ServedPrinter printer{.serial = serial, .model = model};
        for (const LookupRecord& row : m_registry) {
            if (row.serialNumber.compare(serial, Qt::CaseInsensitive) != 0)
                continue;
            fillIn(printer.model, row.model);
            fillIn(printer.knownIP, row.ipAddress);
            fillIn(printer.wifiMAC, row.wifiMAC);
            fillIn(printer.ethernetMAC, row.ethernetMAC);
        }
        // Last, so that the serial decides the model only when neither the finder nor the registry
        // names one.
        fillIn(printer.model, detectModel(serial));
        return printer;
    }

    const QList<LookupRecord>& m_registry;
    QList<ServedPrinter> m_printers;
};

}

PrinterSurvey::Findings PrinterSurvey::run() {
    const QList<LookupRecord> registry = LookupSnapshot::load(LookupSnapshot::path(m_runtime.paths));
    QList<PrinterInfo> attached = m_links.usb.makersPrinters();
    attached.removeIf([this](const PrinterInfo& device) {
        return !m_runtime.configuration.devices.isVelmoraHardware(device.vid, device.pid);
    });
    noteUSBPrinters(attached);

    Findings findings;
    for (const PrinterInfo& device : attached)
        findings.usbSeen.append(device.serialNumber);

    Roster roster(registry);
    // Devices gone for one or two rounds are still in `m_usb`: they are served, but stay out of
    // `onUSBNow`.
    for (const auto& [device, misses] : std::as_const(m_usb)) {
        const ServedPrinter& printer = roster.add(device.serialNumber, {}, EngineTransport::usb(device));
        if (misses == 0)
            findings.onUSBNow.append(printer);
    }
    for (const KnownNetwork& known : reachableNetworkPrinters(registry, findings.missing)) {
        ServedPrinter& printer = roster.add(known.serial, known.model, EngineTransport::network(known.ip));
        fillIn(printer.knownIP, known.ip);
        if (known.isWiFi)
            printer.wifiIPs.append(known.ip);
    }
    for (const KnownBluetooth& known : bluetoothPrinters(registry))
        roster.add(known.serial, known.model, EngineTransport::bluetooth(known.mac));

    findings.served = roster.printers();
    return findings;
}

// Every count goes up first, and inserting an attached device afresh puts its count back to 0. A
// device unplugged after a round has 1 and then 2 misses in the next two, and is removed in the
// third. One whose serial is not valid is reported in `usbSeen` but never served.
void PrinterSurvey::noteUSBPrinters(const QList<PrinterInfo>& attached) {
    for (USBPresence& presence : m_usb)
        ++presence.misses;
    for (const PrinterInfo& device : attached) {
        if (m_runtime.configuration.devices.isValidVelmoraSerialNumber(device.serialNumber))
            m_usb.insert(device.serialNumber, {device});
    }
    m_usb.removeIf([](const auto& entry) { return entry.value().misses >= missesUntilDropped; });
}

QList<KnownNetwork> PrinterSurvey::reachableNetworkPrinters(const QList<LookupRecord>& registry,
                                                            QList<PrinterSearch::Wanted>& missing) {
    const QString path = KnownNetworkStore::path(m_runtime.paths);
    const QList<KnownNetwork> remembered = KnownNetworkStore::load(path);
    const QList<KnownNetwork> candidates = PrinterCandidates::network(registry, remembered, m_search.sightings());
    probe(candidates);

    QList<KnownNetwork> reachable;
    QList<KnownNetwork> toRemember;
    for (const KnownNetwork& candidate : candidates) {
        const bool isServed = m_addresses.value(candidate.ip).isServed;
        if (isServed)
            reachable.append(candidate);
        else
            missing.append(PrinterSearch::Wanted::of(candidate, registry));
        // An address that is not served is kept if it was stored before, but does not enter the
        // store anew.
        if (isServed || remembered.contains(candidate))
            toRemember.append(candidate);
    }
    if (toRemember != remembered && !KnownNetworkStore::save(path, toRemember))
        EngineLog::warn("Could not write " + path);

    // Of a printer's two addresses, jobs go to the first: let that be one which is answering.
    std::ranges::stable_sort(reachable, {}, [this](const KnownNetwork& known) { return m_addresses[known.ip].misses; });
    return reachable;
}

// Unlike network addresses, these are served without a probe.
QList<KnownBluetooth> PrinterSurvey::bluetoothPrinters(const QList<LookupRecord>& registry) const {
    const QString path = KnownBluetoothStore::path(m_runtime.paths);
    const QList<KnownBluetooth> remembered = KnownBluetoothStore::load(path);
    QList<KnownBluetooth> printers = PrinterCandidates::bluetooth(registry, remembered);
    if (printers != remembered && !KnownBluetoothStore::save(path, printers))
        EngineLog::warn("Could not write " + path);
    return printers;
}

void PrinterSurvey::probe(const QList<KnownNetwork>& candidates) {
    const auto interval = EngineOptions::netProbeInterval(m_runtime.paths);
    // Built anew from the candidates, so the history of an address that is no longer one is
    // forgotten.
    QMap<QString, Reachability> addresses;
    std::map<QString, std::future<TCP9100::Probe>> probes; // Side by side: absent printers each take the time-out.
    for (const KnownNetwork& candidate : candidates) {
        const QString ip = candidate.ip;
        addresses.insert(ip, m_addresses.value(ip));
        if (!probes.contains(ip) && isProbeDue(addresses[ip], interval))
            probes[ip] =
                std::async(std::launch::async, [this, ip] { return m_links.tcp.probePrinter(ip, probeTimeout); });
    }

    // Read before waiting for the results, so the time until the next probe does not grow with a
    // slow answer.
    const SteadyTime now = m_runtime.clock.steadyNow();
    for (auto& [ip, result] : probes) {
        Reachability& address = addresses[ip];
        const bool wasServed = address.isServed;
        switch (result.get()) {
        case TCP9100::Probe::listening: address = {.isServed = true, .probedAt = now}; break;
        case TCP9100::Probe::notListening:
            // A served address stays served at 1 and 2 misses and is dropped at 3, where the count
            // stops. One that was not served stays so.
            address.misses = std::min(address.misses + 1, missesUntilDropped);
            address.isServed = wasServed && address.misses < missesUntilDropped;
            address.probedAt = now;
            break;
        // Counts as present on first contact, but an address already dropped must be `listening`
        // to return. `probedAt` is left alone, so the address remains due in the next round.
        case TCP9100::Probe::inUse: address.isServed = wasServed || !address.probedAt; break;
        case TCP9100::Probe::frozen: break;
        }
        if (address.isServed != wasServed)
            EngineLog::info(compose("net probe {}: {}", ip, address.isServed ? "answering" : "no longer answering"));
    }
    m_addresses = std::move(addresses);
}

// A configured interval replaces both defaults. Without one, an address with no misses that was
// probed 10 s ago waits until 14 s have passed, while one with a miss is due every round.
bool PrinterSurvey::isProbeDue(const Reachability& address, std::optional<Duration> interval) const {
    const Duration usual = address.misses == 0 ? answeringProbeInterval : Duration::zero();
    return !address.probedAt || m_runtime.clock.steadyNow() - *address.probedAt >= interval.value_or(usual);
}

}
