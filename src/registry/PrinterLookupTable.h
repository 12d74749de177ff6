/// The printer registry: every printer that the application has met, one entry for each of its connections, kept in
/// `printer-lookup.json`. Made once in `app/`; only the windowed process changes it.
///
/// Usable from any thread. Lookups hand out copies and never wait for the disk. Each change is atomic and has been
/// saved when it returns; one that changes nothing writes nothing.
#pragma once

#include "core/Runtime.h"
#include "registry/PrinterLookupEntry.h"
#include "registry/RegistryDump.h"
#include "registry/SetupCandidates.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <mutex>

namespace corvane {

class PrinterLookupTable : public QObject {
    Q_OBJECT

public:
    /// Reads the file, once: what another process writes to it later is not seen.
    explicit PrinterLookupTable(Runtime runtime);

    /// In the order of their insertion.
    [[nodiscard]] RegistryEntries entries() const;

    /// Each lookup gives the first entry that fits.
    [[nodiscard]] std::optional<PrinterLookupEntry> find(const QString& serial, const QString& connectionType) const;
    /// Failing that, any entry of that printer. Nothing for an empty serial.
    [[nodiscard]] std::optional<PrinterLookupEntry> findPreferring(const QString& serial,
                                                                   const QString& connectionType) const;
    [[nodiscard]] std::optional<PrinterLookupEntry> findByQueueName(const QString& name) const;
    /// Prefers an entry that has a serial.
    [[nodiscard]] std::optional<PrinterLookupEntry> findByIP(const QString& ip) const;
    [[nodiscard]] std::optional<PrinterLookupEntry>
    findFirst(const std::function<bool(const PrinterLookupEntry&)>& predicate) const;

    /// The online entries whose printer's configuration report has not been read and may be asked for now. A USB entry
    /// on `usbBus` counts as online whatever its queue's state: a stopped queue keeps its jobs, not its printer.
    [[nodiscard]] RegistryEntries entriesNeedingVerification(const QList<PrinterInfo>& usbBus = {}) const;
    [[nodiscard]] QList<SetupInterface> potentialSetupInterfaces(const QList<InstalledPrinter>& installed,
                                                                 const QList<PrinterInfo>& usbBus = {}) const;

    /// Any change to the list, as one step. `edit` may look things up in the table, but not start another change.
    void update(const std::function<void(RegistryEntries&)>& edit);
    /// The same for the entry with that `id`; false when there is none.
    bool updateEntry(const QString& entryId, const std::function<void(PrinterLookupEntry&)>& edit);

    /// Adds the entry, or merges what it knows into the one with its `id`, whose model and attempt counters stay.
    /// Gives the entry as it is now stored.
    PrinterLookupEntry upsert(const PrinterLookupEntry& entry);
    /// Each printer's status to the first entry of its serial and connection, as one change.
    void updateStatus(const QList<InstalledPrinter>& printers);
    /// Makes the entry from the printer's other ones when there is none for that connection.
    void updateIPAddress(const QString& serial, const QString& connectionType, const QString& newIP);
    /// To every entry of the printer.
    void applyAllConfig(const QString& serial, const QMap<QString, QString>& config);

    void recordAllConfigAttempt(const QString& entryId);
    /// Gives the entry up until its attempts are reset.
    void capAllConfigAttempts(const QString& entryId);
    /// For the entries with exactly that serial.
    void resetAllConfigAttempts(const QString& serial);

    /// Records each queue that has a serial, then prunes: an entry whose queue has gone keeps what is known about the
    /// hardware, and with nothing known it goes too. `installed` must be complete: a failed listing is not an empty
    /// one.
    void syncWithInstalledPrinters(const QList<InstalledPrinter>& installed);
    void enrichWithUSBInfo(const QList<PrinterInfo>& usbPrinters);
    void clearAll();

    void debugDump(const QString& caller);

signals:
    /// Emitted on the thread that made the change, with no lock held.
    void entriesChanged();

private:
    enum class Saving { whenChanged, always };

    void change(const std::function<void(RegistryEntries&)>& edit, Saving saving);
    void load();
    void save(const RegistryEntries& entries);
    [[nodiscard]] WallTime now() const { return m_runtime.clock.now(); }

    const Runtime m_runtime;
    const QString m_filePath;
    RegistryDump m_dump;

    std::mutex m_changeMutex; // Held through a whole change, its save included.

    mutable std::mutex m_entriesMutex; // Held only to copy or replace the list.
    RegistryEntries m_entries;
};

}
