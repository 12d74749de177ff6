#include "registry/PrinterLookupTable.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "registry/RegistryEdits.h"
#include "registry/RegistryFile.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace corvane {

namespace {

using Entry = PrinterLookupEntry;
using RegistryEdits::announce;

constexpr Duration pauseBetweenAttempts = 30s;

QString registryPath(const Paths& paths) {
    return TestEnvironment::isRunningTests() ? TestEnvironment::folder() + u'/' + RegistryFile::name
                                             : paths.supportFile(RegistryFile::name);
}

bool mayBeAskedAt(const Entry& entry, WallTime now) {
    return entry.allconfigAttempts < Entry::maxAllConfigAttempts &&
           (!entry.lastAllConfigAttempt || now - *entry.lastAllConfigAttempt >= pauseBetweenAttempts);
}

}

PrinterLookupTable::PrinterLookupTable(Runtime runtime)
    : m_runtime(runtime),
      m_filePath(registryPath(runtime.paths)),
      m_dump(runtime.paths.logFile(RegistryDump::fileName)) {
    if (!TestEnvironment::isRunningTests())
        load();
}

void PrinterLookupTable::load() {
    if (!QFile::exists(m_filePath)) {
        announce("No cache file, starting fresh.");
        return;
    }
    const auto content = Files::read(m_filePath);
    const auto loaded = content ? RegistryFile::decode(*content, now()) : std::nullopt;
    if (!loaded) {
        announce(compose("Failed to load cache: {}. Starting fresh.",
                         content ? "the file is not in the expected format" : "the file could not be read"));
        return;
    }
    m_entries = RegistryEdits::repaired(*loaded);
    announce(compose("Loaded {} entries (was {} before dedup/prune).", m_entries.size(), loaded->size()));
    debugDump("load");
}

void PrinterLookupTable::save(const RegistryEntries& entries) {
    if (Files::writeAtomically(m_filePath, RegistryFile::encode(entries)))
        announce(compose("Saved {} entries to disk.", entries.size()));
    else
        announce(compose("Failed to save cache: {} could not be written", m_filePath));
}

RegistryEntries PrinterLookupTable::entries() const {
    const std::scoped_lock lock(m_entriesMutex);
    return m_entries;
}

std::optional<Entry> PrinterLookupTable::findFirst(const std::function<bool(const Entry&)>& predicate) const {
    const RegistryEntries all = entries();
    const auto found = std::ranges::find_if(all, predicate);
    return found == all.end() ? std::nullopt : std::optional(*found);
}

std::optional<Entry> PrinterLookupTable::find(const QString& serial, const QString& connectionType) const {
    return findFirst([&](const Entry& entry) { return entry.matches(serial, connectionType); });
}

std::optional<Entry> PrinterLookupTable::findPreferring(const QString& serial, const QString& connectionType) const {
    if (serial.isEmpty())
        return std::nullopt;
    if (auto entry = find(serial, connectionType))
        return entry;
    return findFirst([&](const PrinterLookupEntry& entry) { return serialsMatch(entry.serialNumber, serial); });
}

std::optional<Entry> PrinterLookupTable::findByQueueName(const QString& name) const {
    return findFirst([&](const Entry& entry) { return entry.printerName == name; });
}

std::optional<Entry> PrinterLookupTable::findByIP(const QString& ip) const {
    if (ip.isEmpty())
        return std::nullopt;
    if (auto named = findFirst([&](const Entry& e) { return e.ipAddress == ip && !e.serialNumber.isEmpty(); }))
        return named;
    return findFirst([&](const Entry& entry) { return entry.ipAddress == ip; });
}

RegistryEntries PrinterLookupTable::entriesNeedingVerification(const QList<PrinterInfo>& usbBus) const {
    const RegistryEntries all = entries();
    const WallTime time = now();
    RegistryEntries due;
    std::ranges::copy_if(all, std::back_inserter(due), [&](const Entry& entry) {
        const auto isVerifiedSibling = [&](const Entry& other) {
            return other.propertiesVerified && serialsMatch(other.serialNumber, entry.serialNumber);
        };
        const auto isOnBus = [&] {
            return entry.connectionType == RegistryConnection::usb &&
                   std::ranges::any_of(usbBus, [&](const PrinterInfo& printer) {
                       return serialsMatch(printer.serialNumber, entry.serialNumber);
                   });
        };
        return (entry.status == PrinterConnectionStatus::online || isOnBus()) && !entry.propertiesVerified &&
               std::ranges::none_of(all, isVerifiedSibling) && mayBeAskedAt(entry, time);
    });
    return due;
}

QList<SetupInterface> PrinterLookupTable::potentialSetupInterfaces(const QList<InstalledPrinter>& installed,
                                                                   const QList<PrinterInfo>& usbBus) const {
    return corvane::potentialSetupInterfaces(entries(), installed, usbBus);
}

void PrinterLookupTable::update(const std::function<void(RegistryEntries&)>& edit) {
    change(edit, Saving::whenChanged);
}

void PrinterLookupTable::change(const std::function<void(RegistryEntries&)>& edit, Saving saving) {
    {
        const std::scoped_lock changing(m_changeMutex);
        const RegistryEntries before = entries();
        RegistryEntries after = before;
        edit(after);
        if (after == before && saving == Saving::whenChanged)
            return;
        {
            const std::scoped_lock lock(m_entriesMutex);
            m_entries = after;
        }
        save(after);
    }
    emit entriesChanged();
}

bool PrinterLookupTable::updateEntry(const QString& entryId, const std::function<void(Entry&)>& edit) {
    bool isFound = false;
    update([&](RegistryEntries& entries) {
        if (Entry* entry = RegistryEdits::findByID(entries, entryId)) {
            edit(*entry);
            isFound = true;
        }
    });
    return isFound;
}

Entry PrinterLookupTable::upsert(const Entry& entry) {
    Entry stored;
    update([&](RegistryEntries& entries) { stored = RegistryEdits::upsert(entries, entry, now()); });
    return stored;
}

void PrinterLookupTable::updateStatus(const QList<InstalledPrinter>& printers) {
    update([&](RegistryEntries& entries) {
        for (const InstalledPrinter& printer : printers) {
            if (Entry* entry = RegistryEdits::find(entries, printer.serialNumber, printer.connectionType)) {
                entry->status = printer.status;
                entry->lastUpdated = now();
            }
        }
    });
}

void PrinterLookupTable::updateIPAddress(const QString& serial, const QString& connectionType, const QString& newIP) {
    update([&](RegistryEntries& all) { RegistryEdits::updateIPAddress(all, serial, connectionType, newIP, now()); });
}

void PrinterLookupTable::applyAllConfig(const QString& serial, const QMap<QString, QString>& config) {
    update([&](RegistryEntries& entries) {
        for (Entry& entry : entries) {
            if (entry.matchesSerial(serial))
                entry.applyAllConfig(config, now());
        }
    });
}

void PrinterLookupTable::recordAllConfigAttempt(const QString& entryId) {
    updateEntry(entryId, [&](Entry& entry) {
        // The count comes from a file, and may be as high as an int can go.
        if (entry.allconfigAttempts < std::numeric_limits<int>::max())
            ++entry.allconfigAttempts;
        entry.lastUpdated = now();
        entry.lastAllConfigAttempt = entry.lastUpdated;
    });
}

void PrinterLookupTable::capAllConfigAttempts(const QString& entryId) {
    updateEntry(entryId, [&](Entry& entry) {
        entry.allconfigAttempts = Entry::maxAllConfigAttempts;
        entry.lastAllConfigAttempt = now();
    });
}

void PrinterLookupTable::resetAllConfigAttempts(const QString& serial) {
    update([&](RegistryEntries& entries) {
        for (Entry& entry : entries) {
            if (entry.serialNumber == serial && entry.allconfigAttempts > 0) {
                entry.allconfigAttempts = 0;
                entry.lastAllConfigAttempt.reset();
            }
        }
    });
}

void PrinterLookupTable::syncWithInstalledPrinters(const QList<InstalledPrinter>& installed) {
    update([&](RegistryEntries& entries) {
        const WallTime time = now();
        QSet<QString> activeQueueNames;
        for (const InstalledPrinter& printer : installed) {
            activeQueueNames.insert(printer.name);
            if (!printer.serialNumber.isEmpty()) {
                const Entry entry = Entry::fromInstalledPrinter(printer, m_runtime.configuration.devices, time);
                RegistryEdits::upsert(entries, entry, time);
            }
        }
        RegistryEdits::pruneRemovedQueues(entries, activeQueueNames, time);
        RegistryEdits::pruneEmptySerials(entries);
    });
}

void PrinterLookupTable::enrichWithUSBInfo(const QList<PrinterInfo>& usbPrinters) {
    update([&](RegistryEntries& entries) {
        for (const PrinterInfo& printer : usbPrinters)
            RegistryEdits::enrichWithUSBInfo(entries, printer, now());
    });
}

void PrinterLookupTable::clearAll() {
    // Even an empty list is saved: the file may hold what could not be loaded.
    change([](RegistryEntries& entries) { entries.clear(); }, Saving::always);
    announce("All entries cleared.");
}

void PrinterLookupTable::debugDump(const QString& caller) {
    m_dump.write(entries(), caller, now());
}

}
