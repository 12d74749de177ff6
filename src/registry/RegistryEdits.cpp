/*
 * Edits the registry's list: it repairs what was loaded, merges reports, copies between the
 * entries of one printer, and prunes. A printer can have an entry for each connection, joined by
 * its serial. When entries are merged, an empty text means "not known" and does not overwrite a
 * known one. Facts about the printer can pass from one connection's entry to another, while queue
 * name and address stay with their own. The finders return pointers into the list, which hold only
 * until it grows or shrinks.
 */
#include "registry/RegistryEdits.h"

#include "core/Compose.h"
#include "core/Mac.h"

#include <QHash>

#include <algorithm>
#include <cstdio>
#include <span>

namespace corvane::RegistryEdits {

namespace {

using Entry = PrinterLookupEntry;
using TextField = QString Entry::*;

constexpr TextField macFields[] = {&Entry::ethernetMAC, &Entry::wifiMAC, &Entry::bluetoothMAC};

/// What is true of the printer, whichever connection it was learnt on.
constexpr TextField hardwareFields[] = {&Entry::ethernetMAC,     &Entry::wifiMAC,     &Entry::bluetoothMAC,
                                        &Entry::ethernetEnabled, &Entry::wifiEnabled, &Entry::bluetoothEnabled,
                                        &Entry::firmware};

constexpr TextField settingFields[] = {&Entry::speed,       &Entry::darkness, &Entry::paperWidth,
                                       &Entry::paperHeight, &Entry::gapSize,  &Entry::labelType};

// These belong to one connection, so `hardwareOf` leaves them out when it builds an entry from a
// sibling.
constexpr TextField whereaboutsFields[] = {&Entry::printerName, &Entry::displayName, &Entry::ipAddress,
                                           &Entry::usbPortIdentifier};

constexpr TextField fieldsOfALaterDuplicate[] = {
    &Entry::printerName, &Entry::displayName,  &Entry::ipAddress, &Entry::deviceURI,       &Entry::ethernetMAC,
    &Entry::wifiMAC,     &Entry::bluetoothMAC, &Entry::firmware,  &Entry::ethernetEnabled, &Entry::wifiEnabled};

// The source wins wherever it has a value: a stored firmware "1.0" becomes "1.1" if the source
// says "1.1", and stays "1.0" if the source is empty. A field can therefore not be blanked this
// way.
void takeNonEmpty(Entry& target, const Entry& source, std::span<const TextField> fields) {
    for (const TextField field : fields) {
        if (!(source.*field).isEmpty())
            target.*field = source.*field;
    }
}

template <typename Predicate>
Entry* firstWhere(RegistryEntries& entries, Predicate predicate) {
    const auto found = std::ranges::find_if(entries, predicate);
    return found == entries.end() ? nullptr : &*found;
}

void merge(Entry& stored, const Entry& reported, WallTime now) {
    takeNonEmpty(stored, reported, whereaboutsFields);
    takeNonEmpty(stored, reported, hardwareFields);
    takeNonEmpty(stored, reported, settingFields);
    // A "file:" URI is what a queue is left with when it has lost its real one.
    if (!reported.deviceURI.isEmpty() && !reported.deviceURI.startsWith("file:"))
        stored.deviceURI = reported.deviceURI;
    // Zero stands for an unknown ID, as an empty string does for text.
    if (reported.vendorID != 0)
        stored.vendorID = reported.vendorID;
    if (reported.productID != 0)
        stored.productID = reported.productID;
    if (reported.lastAllConfigDate)
        stored.lastAllConfigDate = reported.lastAllConfigDate;
    // Verification is sticky: a later unverified report does not take it back. The status, by
    // contrast, is replaced by each report.
    stored.propertiesVerified |= reported.propertiesVerified;
    stored.status = reported.status;
    stored.lastUpdated = now;
}

// Decides in `pruneRemovedQueues` whether an entry outlives its queue; a single MAC is enough,
// even without verification.
bool hasHardwareData(const Entry& entry) {
    return entry.propertiesVerified ||
           std::ranges::any_of(macFields, [&](TextField field) { return !(entry.*field).isEmpty(); });
}

/// What another entry of the same printer says about the printer itself.
Entry hardwareOf(const Entry& sibling) {
    // Serial, connection, address and queue stay at their defaults; the caller has to fill them in
    // before the entry goes into the list.
    Entry entry{.brandName = sibling.brandName,
                .model = sibling.model,
                .vendorID = sibling.vendorID,
                .productID = sibling.productID,
                .propertiesVerified = sibling.propertiesVerified};
    takeNonEmpty(entry, sibling, hardwareFields);
    takeNonEmpty(entry, sibling, settingFields);
    return entry;
}

}

void announce(const QString& message) {
    std::fputs(compose("[LookupTable] {}\n", message).toUtf8(), stdout);
    // Standard output is held back in a buffer when it goes to a pipe or a file, so the message is
    // pushed out at once.
    std::fflush(stdout);
}

Entry* find(RegistryEntries& entries, const QString& serial, const QString& connectionWord) {
    return firstWhere(entries, [&](const Entry& entry) { return entry.matches(serial, connectionWord); });
}

Entry* findByID(RegistryEntries& entries, const QString& id) {
    return firstWhere(entries, [&](const Entry& entry) { return entry.id() == id; });
}

RegistryEntries repaired(const RegistryEntries& loaded) {
    RegistryEntries entries;
    // Maps an id to an index and not to a pointer, because `append` may move the entries.
    QHash<QString, qsizetype> positions;
    for (Entry entry : loaded) {
        entry.connectionType = Entry::mapConnectionType(entry.connectionType);
        entry.ethernetMAC = normalizeMac(entry.ethernetMAC);
        entry.wifiMAC = normalizeMac(entry.wifiMAC);
        // The id is read only after the lines above have normalised the entry, so duplicates are
        // judged by today's form. The earlier entry keeps its place in the list.
        if (const auto position = positions.constFind(entry.id()); position != positions.cend()) {
            Entry& earlier = entries[*position];
            takeNonEmpty(earlier, entry, fieldsOfALaterDuplicate);
            earlier.propertiesVerified |= entry.propertiesVerified;
            announce("Merged duplicate entry id=" + entry.id());
        } else {
            positions.insert(entry.id(), entries.size());
            entries.append(entry);
        }
    }
    // Waits until the loop is over: taking entries out earlier would shift the indexes held in
    // `positions`.
    entries.removeIf([](const Entry& entry) { return entry.serialNumber.isEmpty(); });
    return entries;
}

// Matches a report to an entry by id. A known entry is merged into; a new one is appended and then
// filled from a verified sibling. The result is a copy, so it stays valid when the list changes
// later.
Entry upsert(RegistryEntries& entries, Entry reported, WallTime now) {
    for (const TextField field : macFields)
        reported.*field = normalizeMac(reported.*field);
    if (Entry* stored = findByID(entries, reported.id())) {
        merge(*stored, reported, now);
        return *stored;
    }
    reported.lastUpdated = now;
    entries.append(reported);
    copyHardwareProperties(entries, reported.serialNumber, reported.connectionType, now);
    // Read back from the list, since `copyHardwareProperties` may have filled in fields that
    // `reported` lacks.
    return entries.last();
}

void copyHardwareProperties(RegistryEntries& entries, const QString& serial, const QString& connectionWord,
                            WallTime now) {
    const QString connection = Entry::mapConnectionType(connectionWord);
    // The source must be verified and on another connection, so an entry does not copy from
    // itself.
    const Entry* source = firstWhere(entries, [&](const Entry& entry) {
        return entry.matchesSerial(serial) && entry.propertiesVerified && entry.connectionType != connection;
    });
    Entry* destination = find(entries, serial, connection);
    if (!source || !destination)
        return;
    // Fills gaps only: what the destination already knows wins, unlike in `takeNonEmpty`, where
    // the source does.
    for (const TextField field : hardwareFields) {
        if ((destination->*field).isEmpty())
            destination->*field = source->*field;
    }
    destination->propertiesVerified = true;
    destination->lastUpdated = now;
}

void pruneRemovedQueues(RegistryEntries& entries, const QSet<QString>& activeQueueNames, WallTime now) {
    RegistryEntries kept;
    for (Entry entry : std::as_const(entries)) {
        // An entry without a queue name has no queue to lose and is kept. An entry cleared below
        // is therefore passed over on later runs, without a second message.
        if (!entry.printerName.isEmpty() && !activeQueueNames.contains(entry.printerName)) {
            const QString loss = compose("Queue '{}' deleted from CUPS", entry.printerName);
            if (!hasHardwareData(entry)) {
                announce(compose("{} — removing unverified entry {}", loss, entry.id()));
                continue;
            }
            announce(compose("{} — cleared driver fields, preserved hardware data for {}", loss, entry.id()));
            entry.printerName.clear();
            entry.deviceURI.clear();
            entry.status = PrinterConnectionStatus::offline;
            entry.lastUpdated = now;
        }
        kept.append(entry);
    }
    entries = kept;
}

void pruneEmptySerials(RegistryEntries& entries) {
    if (const auto count = entries.removeIf([](const Entry& entry) { return entry.serialNumber.isEmpty(); }))
        announce(compose("Pruned {} empty-serial entry(ies) (transient artefact).", count));
}

void enrichWithUSBInfo(RegistryEntries& entries, const PrinterInfo& printer, WallTime now) {
    for (Entry& entry : entries) {
        if (!entry.matches(printer.serialNumber, RegistryConnection::usb))
            continue;
        entry.vendorID = printer.vid;
        entry.productID = printer.pid;
        entry.usbPortIdentifier = printer.locationId;
        entry.lastUpdated = now;
        // IDs and port are taken as they come, but an empty vendor name leaves the brand as it
        // was.
        if (!printer.vendorName.isEmpty())
            entry.brandName = printer.vendorName;
    }
}

void updateIPAddress(RegistryEntries& entries, const QString& serial, const QString& connectionWord,
                     const QString& newIP, WallTime now) {
    const QString connection = Entry::mapConnectionType(connectionWord);
    const QString uri = "socket://" + newIP;
    // A known entry keeps its status, whereas one created below starts as online.
    if (Entry* entry = find(entries, serial, connection)) {
        announce(compose("updateIPAddress: {}:{} {} → {}", serial, connection, entry->ipAddress, newIP));
        entry->ipAddress = newIP;
        entry->deviceURI = uri;
        entry->lastUpdated = now;
        return;
    }

    announce(compose("updateIPAddress: no {} entry for {} — creating from USB data at {}", connection, serial, newIP));
    // An entry on whichever connection will do. `hardwareOf` copies from it before `upsert`
    // appends, which may move the entries and leave this pointer dangling.
    const Entry* sibling = firstWhere(entries, [&](const Entry& entry) { return entry.matchesSerial(serial); });
    Entry created = sibling ? hardwareOf(*sibling) : Entry{.brandName = Entry::defaultBrand};
    created.serialNumber = serial;
    created.connectionType = connection;
    created.deviceURI = uri;
    created.ipAddress = newIP;
    created.status = PrinterConnectionStatus::online;
    upsert(entries, created, now);
}

}
