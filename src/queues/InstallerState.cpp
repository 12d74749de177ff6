/*
 * Holds the installer's published state behind one mutex and tells listeners when it changes.
 * Getters go through `read`, which copies under the lock; most setters go through `change` or
 * `assign`, which signal only when the value differs. Methods that touch several fields, or whose
 * signal does not hang on a comparison, take the lock themselves. In each case the lock is
 * released before `announce`, because on the main thread the listeners run inside that call and
 * may read the state again.
 */
#include "queues/InstallerState.h"

#include <algorithm>

namespace corvane {

namespace {

// Keeps a reference to `serial`, so use the predicate only while that string lives.
auto hasSerial(const QString& serial) {
    return [&serial](const UnresponsivePrinter& printer) { return printer.serial == serial; };
}

}

// The copy is made before the lock is released, so a reader never sees a half-made change.
template <typename Value>
Value InstallerState::read(const Value& field) const {
    const std::scoped_lock lock(m_mutex);
    return field;
}

// Compares the field with a copy taken before the edit, so an edit that changes nothing stays
// silent. `edit` runs under a mutex that is not recursive: calling a getter from it would
// deadlock.
template <typename Value, typename Edit>
void InstallerState::change(Value& field, Signal signal, const Edit& edit) {
    std::unique_lock lock(m_mutex);
    const Value before = field;
    edit(field);
    const bool isChanged = field != before;
    // Must come before `announce`: on the main thread a slot that calls a getter would otherwise
    // wait for the lock its own thread holds.
    lock.unlock();
    if (isChanged)
        announce(signal);
}

template <typename Value>
void InstallerState::assign(Value& field, Signal signal, Value value) {
    change(field, signal, [&](Value& current) { current = std::move(value); });
}

// At once on the main thread, through its event loop from any other.
void InstallerState::announce(Signal signal) {
    QMetaObject::invokeMethod(this, signal);
}

QList<InstalledPrinter> InstallerState::installedPrinters() const {
    return read(m_installedPrinters);
}

void InstallerState::setInstalledPrinters(QList<InstalledPrinter> printers, ListSource source) {
    std::unique_lock lock(m_mutex);
    // The first list from CUPS is announced even if it equals the current one. Going from empty to
    // empty still matters then, as `hasListedQueues` turns true and listeners learn that there
    // really are no queues.
    const bool isFirstListing = source == ListSource::printSystem && !m_hasListedQueues;
    const bool isChanged = isFirstListing || m_installedPrinters != printers;
    m_installedPrinters = std::move(printers);
    m_hasListedQueues = m_hasListedQueues || isFirstListing;
    lock.unlock();
    if (isChanged)
        announce(&InstallerState::installedPrintersChanged);
}

bool InstallerState::hasListedQueues() const {
    return read(m_hasListedQueues);
}

void InstallerState::editInstalledPrinters(const std::function<void(QList<InstalledPrinter>&)>& edit) {
    change(m_installedPrinters, &InstallerState::installedPrintersChanged, edit);
}

QList<UnsetPrinter> InstallerState::unsetPrinters() const {
    return read(m_unsetPrinters);
}

void InstallerState::setUnsetPrinters(QList<UnsetPrinter> printers) {
    assign(m_unsetPrinters, &InstallerState::unsetPrintersChanged, std::move(printers));
}

QList<PrinterInstallResult> InstallerState::installationResults() const {
    return read(m_installationResults);
}

// Announces without comparing, so empty `rows` signal too.
void InstallerState::appendInstallationResults(const QList<PrinterInstallResult>& rows) {
    {
        const std::scoped_lock lock(m_mutex);
        m_installationResults.append(rows);
    }
    announce(&InstallerState::installationResultsChanged);
}

bool InstallerState::isScanning() const {
    return read(m_isScanning);
}

bool InstallerState::scanComplete() const {
    return read(m_scanComplete);
}

void InstallerState::beginScan() {
    {
        const std::scoped_lock lock(m_mutex);
        m_isScanning = true;
        // The flags and the report change under one lock, so no reader can find a new scan begun
        // with the old report still there.
        m_scanComplete = false;
        m_installationResults.clear();
    }
    announce(&InstallerState::installationResultsChanged);
    announce(&InstallerState::scanStateChanged);
}

// Leaves `m_scanComplete` as it was: after a finished scan, both flags are true until `finishScan`
// runs again.
void InstallerState::resumeScan() {
    assign(m_isScanning, &InstallerState::scanStateChanged, true);
}

void InstallerState::finishScan(const QList<PrinterInstallResult>& rows) {
    // The rows go in before the flags change, so whoever reacts to `scanStateChanged` finds the
    // full report.
    appendInstallationResults(rows);
    {
        const std::scoped_lock lock(m_mutex);
        m_isScanning = false;
        m_scanComplete = true;
    }
    announce(&InstallerState::scanStateChanged);
}

QList<LogEntry> InstallerState::logEntries() const {
    return read(m_logEntries);
}

void InstallerState::appendLogEntry(LogEntry entry) {
    {
        const std::scoped_lock lock(m_mutex);
        // Makes room before appending: at 2000 entries the oldest goes and the count stays 2000.
        // Equality is enough, as entries are added one at a time, here alone.
        if (m_logEntries.size() == maxLogEntries)
            m_logEntries.removeFirst();
        m_logEntries.append(std::move(entry));
    }
    announce(&InstallerState::logEntriesChanged);
}

QList<UnresponsivePrinter> InstallerState::unresponsivePrinters() const {
    return read(m_unresponsivePrinters);
}

void InstallerState::markPrinterUnresponsive(const UnresponsivePrinter& printer) {
    {
        const std::scoped_lock lock(m_mutex);
        // Checked under the same lock as the append, so two workers reporting one printer cannot
        // list it twice.
        if (printer.serial.isEmpty() || m_dismissedWedgeSerials.contains(printer.serial) ||
            std::ranges::any_of(m_unresponsivePrinters, hasSerial(printer.serial)))
            return;
        m_unresponsivePrinters.append(printer);
    }
    announce(&InstallerState::unresponsivePrintersChanged);
    // This signal carries an argument, which `announce` cannot pass. The serial is captured by
    // value because a worker's `printer` may be gone by the time the main thread runs this.
    QMetaObject::invokeMethod(this, [this, serial = printer.serial] { emit printerMarkedUnresponsive(serial); });
}

void InstallerState::clearPrinterUnresponsive(const QString& serial) {
    change(m_unresponsivePrinters, &InstallerState::unresponsivePrintersChanged, [&](auto& printers) {
        // Edited inside the callback so that the lock covers it too. Just the printer list is
        // compared, so forgetting a dismissal on its own sends no signal.
        m_dismissedWedgeSerials.remove(serial);
        printers.removeIf(hasSerial(serial));
    });
}

void InstallerState::dismissPrinterUnresponsive(const QString& serial) {
    change(m_unresponsivePrinters, &InstallerState::unresponsivePrintersChanged, [&](auto& printers) {
        // Remembered even if the printer is not listed now; `markPrinterUnresponsive` then passes
        // over it until `clearPrinterUnresponsive` is called.
        m_dismissedWedgeSerials.insert(serial);
        printers.removeIf(hasSerial(serial));
    });
}

std::optional<BluetoothPrintFailure> InstallerState::bluetoothPrintFailure() const {
    return read(m_bluetoothPrintFailure);
}

void InstallerState::setBluetoothPrintFailure(std::optional<BluetoothPrintFailure> failure) {
    assign(m_bluetoothPrintFailure, &InstallerState::bluetoothPrintFailureChanged, std::move(failure));
}

bool InstallerState::bluetoothPermissionMissing() const {
    return read(m_bluetoothPermissionMissing);
}

void InstallerState::setBluetoothPermissionMissing(bool isMissing) {
    assign(m_bluetoothPermissionMissing, &InstallerState::bluetoothPermissionMissingChanged, isMissing);
}

QString InstallerState::cupsAccessAdvice() const {
    return read(m_cupsAccessAdvice);
}

void InstallerState::setCupsAccessAdvice(QString advice) {
    assign(m_cupsAccessAdvice, &InstallerState::cupsAccessAdviceChanged, std::move(advice));
}

QString InstallerState::unsavedRecordsFolder() const {
    return read(m_unsavedRecordsFolder);
}

void InstallerState::setUnsavedRecordsFolder(QString folder) {
    assign(m_unsavedRecordsFolder, &InstallerState::unsavedRecordsFolderChanged, std::move(folder));
}

QSet<QString> InstallerState::udpConfirmedIPs() const {
    return read(m_udpConfirmedIPs);
}

void InstallerState::confirmIP(const QString& ip) {
    const std::scoped_lock lock(m_mutex);
    m_udpConfirmedIPs.insert(ip);
}

void InstallerState::clearConfirmedIPs() {
    const std::scoped_lock lock(m_mutex);
    m_udpConfirmedIPs.clear();
}

}
