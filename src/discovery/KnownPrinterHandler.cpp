/*
 * Brings the registry and the CUPS queue of an already recognised printer into line with the
 * address it has just answered from. `handleKnownPrinter` is the way in: a new address must first
 * be proved by the device, and then `reconcile` makes sure of an entry and either follows the
 * existing queue or installs one. Besides the registry, three things outlast a visit: the last
 * queue listing, the pauses for devices that proved nothing, and the throttle for repeated
 * warnings. The steps pass a `Visit` along, so that they agree on serial, address and connection
 * type.
 */
#include "discovery/KnownPrinterHandler.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "discovery/PrinterLog.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"

namespace corvane {

using Entry = PrinterLookupEntry;

// Refers to the caller's entry, so it must not outlive the call that made it. That entry may be
// for another connection than the one the printer answered on, such as its USB entry;
// `registryType` names the kind of entry the visit is about.
struct KnownPrinterHandler::Visit {
    const Entry& recognised;
    NetworkEndpoint printer;
    PrinterLog log;

    [[nodiscard]] QString label() const { return printer.serial + u':' + printer.connectionType; }
    [[nodiscard]] QString registryType() const { return Entry::mapConnectionType(printer.connectionType); }

    /// Without a queue and offline, which lists the printer as needing setup.
    [[nodiscard]] Entry placeholder(Runtime runtime) const {
        // Address, model and serial come from this visit's endpoint; the MACs, the enabled
        // interfaces and the firmware are facts about the device and are taken over from the
        // recognised entry.
        Entry entry = printer.registryEntry(runtime);
        entry.ethernetMAC = normalizeMac(recognised.ethernetMAC);
        entry.wifiMAC = normalizeMac(recognised.wifiMAC);
        entry.bluetoothMAC = recognised.bluetoothMAC;
        entry.wifiEnabled = recognised.wifiEnabled;
        entry.bluetoothEnabled = recognised.bluetoothEnabled;
        entry.ethernetEnabled = recognised.ethernetEnabled;
        entry.propertiesVerified = recognised.propertiesVerified;
        entry.firmware = recognised.firmware;
        return entry;
    }
};

namespace {

/// A device that failed to prove its serial is not asked again for this long, so that it cannot slow every scan.
constexpr Duration unprovenPause = 60s;

/// Nothing when the entry and the queue both lead to the printer.
std::optional<QString> reasonToRepoint(const Entry& entry, const CupsQueue& queue, const NetworkEndpoint& printer) {
    // The first mismatch is reported. The entry is compared before the queue, and the queue only
    // by the host in its URI.
    if (entry.ipAddress != printer.ip)
        return "stored IP was " + entry.ipAddress;
    if (entry.deviceURI != printer.socketURI())
        return compose("deviceURI was '{}' — expected '{}'", entry.deviceURI, printer.socketURI());
    if (uriHost(queue.uri) != printer.ip)
        return compose("CUPS queue URI does not contain {} — was {}", printer.ip, queue.line());
    return std::nullopt;
}

}

DiscoveredNetworkPrinter KnownPrinterHandler::handleKnownPrinter(const Entry& entry, const QString& connectionType,
                                                                 const Sighting& sighting) {
    m_context.queues.state.confirmIP(sighting.ip);
    // The registry's model takes precedence; the one in the reply fills in only when the entry has
    // none.
    const Visit visit{.recognised = entry,
                      .printer = {.serial = entry.serialNumber,
                                  .model = entry.model.isEmpty() ? sighting.model : entry.model,
                                  .ip = sighting.ip,
                                  .connectionType = connectionType,
                                  .mac = sighting.mac},
                      .log = {m_context.queues.log, sighting.ip}};
    // Filled in before the proof, so that the caller gets the printer even when its queue is
    // refused. Only `queue` differs between the outcomes.
    DiscoveredNetworkPrinter found{.ipAddress = sighting.ip,
                                   .macAddress = sighting.mac,
                                   .model = visit.printer.model,
                                   .connectionType = connectionType,
                                   .serialNumber = entry.serialNumber,
                                   .rawResponse = sighting.reply,
                                   .wasAlreadyKnown = true};
    // A MAC is easily copied, and the queue would follow it with the printer's labels.
    if (isNewAddress(visit) && !provesSerial(visit)) {
        found.queue = QueueFailure::notProven(visit.printer.serial, visit.printer.ip);
        return found;
    }
    // Must stay behind the check above: a device that has not proved its serial at a new address
    // reaches neither this nor `reconcile`.
    m_queues.evictOthersAt(visit.printer);
    found.queue = reconcile(visit);
    return found;
}

// A missing entry for this connection counts as new too, so a printer known only by USB has to
// prove its serial when it first answers over the network.
bool KnownPrinterHandler::isNewAddress(const Visit& visit) const {
    const auto stored = m_context.lookupTable.find(visit.printer.serial, visit.registryType());
    return !stored || stored->ipAddress != visit.printer.ip;
}

// Asks the device for its report and passes only if the report shows the serial and the move check
// has no objection. A failure is remembered, and a success forgets an earlier failure.
bool KnownPrinterHandler::provesSerial(const Visit& visit) {
    const NetworkEndpoint& printer = visit.printer;
    const WallTime now = m_context.runtime.clock.now();
    // All three parts belong to the key, so a pause for one device does not hold back another that
    // answers at the same address or with the same serial.
    const QString key = compose("{}|{}|{}", printer.ip, printer.mac, printer.serial);
    // After a failure at 12:00:00 the device is refused without being asked until 12:01:00.
    if (const auto until = m_unprovenUntil.constFind(key); until != m_unprovenUntil.cend() && now < *until)
        return false;

    const auto report = m_probe.ask(printer.ip, visit.log);
    // `serialsMatch` accepts a serial that contains the other one, so a prefix in the report does
    // not spoil the proof.
    const bool showsSerial = report && serialsMatch(report->serial, printer.serial);
    // The MAC in a discovery reply is what the device writes there, and the serial is public: only what the move
    // check takes for proof moves the queue.
    const std::optional<QString> refusal =
        showsSerial ? m_moves.refusal(printer, visit.log) : std::optional<QString>("it did not show the serial");
    if (!refusal) {
        m_unprovenUntil.remove(key);
        return true;
    }
    // `now` was read before the device was asked, so the time spent waiting counts towards the
    // pause: after a 5 s wait, 55 s remain.
    m_unprovenUntil.insert(key, now + unprovenPause);
    // The order matters: `report` may be read only where there is one, and `refusal` holds the
    // move check's words only if the serial was shown.
    const QString told = !report        ? "it did not tell its serial"
                         : !showsSerial ? "its report names " + report->serial
                                        : *refusal;
    // The reason is handed to the throttle with the key. Without a value from it nothing is
    // logged; otherwise its text ends the line.
    if (const auto repeats = m_throttle.admit("unproven|" + key, told, repeatedWarningInterval, now)) {
        visit.log.warn(compose("Answers with the MAC of {}, but {} — {}'s queue is left as it is{}", printer.serial,
                               told, visit.label(), *repeats));
    }
    return false;
}

Outcome KnownPrinterHandler::reconcile(const Visit& visit) {
    // A listing takes a good part of a second and every status pass visits every printer. An earlier one will do to
    // see that all is well, but never to change anything.
    if (!m_listing || !isInOrder(visit, *m_listing))
        m_listing = m_context.queues.cups.tools.listQueues();
    // The list is not updated when a queue is re-pointed. It then still shows the old URI, so the
    // next visit finds things out of order and takes a new listing.
    const std::optional<QueueList>& queues = m_listing;
    if (queues)
        repairUSBEntry(visit, *queues);
    // Done even without a list, so that the printer at least appears as needing setup.
    const Entry current = ensureEntry(visit);
    // Without a list, a queue that is there would look gone, be forgotten and be made a second time.
    if (!queues)
        return QueueFailure::notListed();
    if (const auto queue = usableQueue(visit, current, *queues))
        return follow(visit, current, *queue);
    return install(visit, current);
}

// Whether the kept list is enough for this visit. The queue of the recognised entry must still be
// in it, and the entry for this connection must have a listed queue that is on the engine or leads
// to the printer's address. A false result costs only a new listing and changes nothing.
bool KnownPrinterHandler::isInOrder(const Visit& visit, const QueueList& queues) const {
    const QString& recognisedQueue = visit.recognised.printerName;
    if (!recognisedQueue.isEmpty() && !findQueue(queues, recognisedQueue))
        return false;
    const auto entry = m_context.lookupTable.find(visit.printer.serial, visit.registryType());
    const auto queue = entry ? findQueue(queues, entry->printerName) : std::nullopt;
    return queue && (m_queues.isLocalEngineQueue(queue->uri, visit.printer.serial) ||
                     !reasonToRepoint(*entry, *queue, visit.printer));
}

// A USB entry should name a USB queue or the engine's queue for USB. If it names something else
// its `printerName` is cleared; the queue itself is not touched. An empty list proves nothing and
// leaves the entry alone.
void KnownPrinterHandler::repairUSBEntry(const Visit& visit, const QueueList& queues) const {
    const Entry& entry = visit.recognised;
    if (entry.connectionType != RegistryConnection::usb || entry.printerName.isEmpty() || queues.isEmpty())
        return;
    const QString uri = findQueue(queues, entry.printerName).value_or(CupsQueue()).uri;
    if (uri.startsWith("usb://") || m_queues.isLocalEngineQueue(uri, entry.serialNumber, "usb"))
        return;
    visit.log.say(compose("Repairing corrupted USB entry for {}: clearing printerName '{}'", entry.serialNumber,
                          entry.printerName));
    m_context.lookupTable.updateEntry(entry.id(), [](Entry& stored) { stored.printerName.clear(); });
}

Entry KnownPrinterHandler::ensureEntry(const Visit& visit) const {
    const QString& serial = visit.printer.serial;
    const QString type = visit.registryType();
    if (const auto existing = m_context.lookupTable.find(serial, type)) {
        visit.log.debug(compose("Existing {} entry already present for {}.", type, serial));
        return *existing;
    }
    visit.log.say(compose("No {} entry for {}. Creating placeholder...", type, serial));
    const Entry placeholder = visit.placeholder(m_context.runtime);
    // The stored entry is returned rather than the placeholder, since later steps update the
    // registry by its id.
    const Entry stored = m_context.lookupTable.upsert(placeholder);
    visit.log.say(SystemWords::here().registry.placeholder(type, serial, placeholder.propertiesVerified,
                                                           placeholder.wifiEnabled, placeholder.ethernetEnabled));
    return stored;
}

// Gives the entry's queue only if it exists, has a network URI and is claimed for this printer.
// Nothing sends `reconcile` on to `install`; a rejected queue is neither changed nor deleted here.
std::optional<CupsQueue> KnownPrinterHandler::usableQueue(const Visit& visit, const Entry& current,
                                                          const QueueList& queues) {
    const QString& name = current.printerName;
    const QString& serial = visit.printer.serial;
    if (name.isEmpty())
        return std::nullopt;
    auto queue = findQueue(queues, name);
    if (!queue) {
        visit.log.warn(compose("Stored queue '{}' for {} no longer exists in CUPS.", name, visit.label()));
        return std::nullopt;
    }
    if (!NetworkQueues::isNetworkURI(queue->uri)) {
        visit.log.warn(compose("Stored queue '{}' for {} exists but uses non-network URI (line={}). Treating "
                               "WiFi/LAN driver as missing.",
                               name, visit.label(), queue->line()));
        return std::nullopt;
    }
    const QueueClaimRule::Ruling claim = m_queues.claimOf(*queue, visit.printer);
    if (claim.verdict == QueueClaimRule::Verdict::thisPrinters)
        return queue;
    const QString owner = claim.owner.value_or("another maker");
    // The key holds serial and queue name and the owner is the message, because this ruling would
    // otherwise be logged on every visit.
    if (const auto repeats = m_throttle.admit(compose("foreignqueue|{}|{}", serial, name), owner,
                                              repeatedWarningInterval, m_context.runtime.clock.now())) {
        visit.log.warn(compose("Queue '{}' belongs to {}, not {} — {} gets its own queue{}", name, owner, serial,
                               visit.label(), *repeats));
    }
    return std::nullopt;
}

Outcome KnownPrinterHandler::follow(const Visit& visit, const Entry& current, const CupsQueue& queue) const {
    const NetworkEndpoint& printer = visit.printer;
    // Looks the entry up again by its id, because `current` is a copy and changing it would store
    // nothing.
    const auto record = [&](const QString& uri) {
        m_context.lookupTable.updateEntry(current.id(), [&](Entry& entry) { markOnline(entry, printer.ip, uri); });
    };

    // The engine finds the printer through the registry, so its queue need not change.
    if (m_queues.isLocalEngineQueue(queue.uri, printer.serial)) {
        // Writes only on a difference, so that a visit that finds all in order does not touch the
        // registry.
        if (current.ipAddress != printer.ip || current.deviceURI != queue.uri) {
            record(queue.uri);
            visit.log.say(SystemWords::here().registry.onEngineRenewed(visit.label()));
        }
        return Outcome::success();
    }

    const auto reason = reasonToRepoint(current, queue, printer);
    if (!reason) {
        visit.log.debug(visit.label() + " driver exists, IP and URI unchanged.");
        return Outcome::success();
    }
    visit.log.say(compose("IP/URI update needed for {} ({}). Updating...", visit.label(), *reason));
    // Resuming depends on this result: a queue that still leads to the old address must not be
    // started again, as another printer may be there.
    const bool isRepointed = m_queues.updateLpadminURI(current.printerName, printer);
    // While another printer held its old address the queue may have been stopped, and jobs waited for it there.
    if (isRepointed)
        m_queues.resume(current.printerName);
    // The printer is at its new address either way; a queue that stayed behind is noticed by the next scan.
    record(printer.socketURI());
    // After a failed move the entry already holds the new IP and URI, so on the next visit the
    // first two tests of `reasonToRepoint` pass and the host in the queue's URI gives the reason
    // to try again.
    return isRepointed ? Outcome::success() : QueueFailure::notRepointed(printer.ip);
}

Outcome KnownPrinterHandler::install(const Visit& visit, const Entry& current) const {
    if (!current.printerName.isEmpty()) {
        // Clears the old link before the attempt, so that after a failure the entry is offline and
        // without a queue instead of naming one that is gone or belongs to another printer.
        m_context.lookupTable.updateEntry(current.id(), [&](Entry& entry) {
            visit.log.say(compose("Clearing stale printerName '{}' on {} entry before re-install.", current.printerName,
                                  visit.label()));
            entry.printerName.clear();
            entry.deviceURI.clear();
            entry.status = PrinterConnectionStatus::offline;
        });
    }

    visit.log.say(compose("No driver for {}. Attempting auto-install...", visit.label()));
    const auto made = m_queues.createNetworkDriver(visit.printer);
    visit.log.debug(compose("createNetworkDriver returned {} for {}.", made.has_value(), visit.label()));
    if (!made) {
        visit.log.say(compose("lpadmin failed for {} — entry left in Needing Setup.", visit.label()));
        return QueueFailure::notCreated(visit.printer.ip);
    }

    // The entry is marked online only for a queue that has been found, not on the word of
    // `lpadmin` alone. The name found is the one used from here on.
    const auto queueName = m_queues.confirmQueueExists(visit.printer, made);
    if (!queueName) {
        visit.log.warn("lpadmin reported success but confirmQueueExists did not find the queue — leaving placeholder "
                       "visible in Needing Setup.");
        return QueueFailure::notConfirmed(visit.printer.ip);
    }
    visit.log.debug(compose("confirmQueueExists matched queue '{}' for {}.", *queueName, visit.label()));
    // The queue found may be one that waited for the printer while another held this address.
    m_queues.resume(*queueName);
    recordQueue(visit, *queueName);
    return Outcome::success();
}

void KnownPrinterHandler::recordQueue(const Visit& visit, const QString& queueName) const {
    const NetworkEndpoint& printer = visit.printer;
    const QString type = visit.registryType();
    Entry fallback = visit.placeholder(m_context.runtime);
    // One change for both paths: it is applied to the stored entry, or to `fallback` when that
    // entry is gone.
    const auto attachQueue = [&](Entry& entry) {
        entry.printerName = queueName;
        entry.displayName = fallback.displayName;
        entry.model = printer.model;
        markOnline(entry, printer.ip, printer.socketURI());
    };

    // A rebuild of the printer list may have pruned the entry while the queue was being made.
    const auto existing = m_context.lookupTable.find(printer.serial, type);
    // The entry can also vanish between the search and the update. A false result from
    // `updateEntry` therefore leads to the insertion below as well.
    if (existing && m_context.lookupTable.updateEntry(existing->id(), attachQueue)) {
        visit.log.say(compose("Updated existing {} entry in place with queue {}.", type, queueName));
        return;
    }
    attachQueue(fallback);
    m_context.lookupTable.upsert(fallback);
    visit.log.say(compose("Inserted new {} entry (fallback path) for {} → {}.", type, printer.serial, queueName));
}

// Sets address, URI, status and time together, so that an entry shown as online has the address of
// the same visit. `uri` is the engine queue's own URI or the printer's socket URI, and the next
// visit compares against it.
void KnownPrinterHandler::markOnline(Entry& entry, const QString& ip, const QString& uri) const {
    entry.ipAddress = ip;
    entry.deviceURI = uri;
    entry.status = PrinterConnectionStatus::online;
    entry.lastUpdated = m_context.runtime.clock.now();
}

}
