/// What the installer publishes to the windows: the printer lists, the last install report, the log's tail and the
/// banners. The queue operations, discovery and the inventory all write it.
///
/// It belongs to the main thread, and its signals are always emitted there. Workers may call everything: a lock
/// guards the fields, readers get copies, and a change is visible at once, before its signal has arrived.
#pragma once

#include "bluetooth/BluetoothPrintHealth.h"
#include "core/PrinterRecords.h"
#include "queues/InstallerRecords.h"

#include <QList>
#include <QObject>
#include <QSet>

#include <functional>
#include <mutex>
#include <optional>

namespace corvane {

class InstallerState final : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maxLogEntries = 2000;

    /// Where a list of installed printers comes from: the registry's memory, shown at once at the start, or a pass
    /// over CUPS's queues.
    enum class ListSource { registry, printSystem };

    [[nodiscard]] QList<InstalledPrinter> installedPrinters() const;
    void setInstalledPrinters(QList<InstalledPrinter> printers, ListSource source = ListSource::printSystem);
    /// Whether a list has come from CUPS yet: until then an empty one says nothing about the queues that exist.
    [[nodiscard]] bool hasListedQueues() const;
    /// Changes the list as it stands, so that no other writer's change is lost. `edit` must not call this object.
    void editInstalledPrinters(const std::function<void(QList<InstalledPrinter>&)>& edit);

    [[nodiscard]] QList<UnsetPrinter> unsetPrinters() const;
    void setUnsetPrinters(QList<UnsetPrinter> printers);

    [[nodiscard]] QList<PrinterInstallResult> installationResults() const;
    void appendInstallationResults(const QList<PrinterInstallResult>& rows);

    [[nodiscard]] bool isScanning() const;
    [[nodiscard]] bool scanComplete() const;
    /// Empties the report.
    void beginScan();
    /// For a further stage, whose rows join the report.
    void resumeScan();
    void finishScan(const QList<PrinterInstallResult>& rows);

    [[nodiscard]] QList<LogEntry> logEntries() const;
    void appendLogEntry(LogEntry entry);

    [[nodiscard]] QList<UnresponsivePrinter> unresponsivePrinters() const;
    /// Passes over a printer that is listed already, was dismissed or has no serial.
    void markPrinterUnresponsive(const UnresponsivePrinter& printer);
    /// The printer answers again; a dismissal is forgotten with it.
    void clearPrinterUnresponsive(const QString& serial);
    void dismissPrinterUnresponsive(const QString& serial);

    [[nodiscard]] std::optional<BluetoothPrintFailure> bluetoothPrintFailure() const;
    void setBluetoothPrintFailure(std::optional<BluetoothPrintFailure> failure);

    [[nodiscard]] bool bluetoothPermissionMissing() const;
    void setBluetoothPermissionMissing(bool isMissing);

    /// What the user has to do before CUPS lets them manage queues; empty unless it has refused.
    [[nodiscard]] QString cupsAccessAdvice() const;
    void setCupsAccessAdvice(QString advice);

    /// The folder in which the print engine could not keep its records of jobs; empty while it can.
    [[nodiscard]] QString unsavedRecordsFolder() const;
    void setUnsavedRecordsFolder(QString folder);

    /// The addresses that have answered discovery since the last status pass. Not shown, so there is no signal.
    [[nodiscard]] QSet<QString> udpConfirmedIPs() const;
    void confirmIP(const QString& ip);
    void clearConfirmedIPs();

signals:
    void installedPrintersChanged();
    void unsetPrintersChanged();
    void installationResultsChanged();
    void scanStateChanged();
    void logEntriesChanged();
    void unresponsivePrintersChanged();
    void printerMarkedUnresponsive(const QString& serial);
    void bluetoothPrintFailureChanged();
    void bluetoothPermissionMissingChanged();
    void cupsAccessAdviceChanged();
    void unsavedRecordsFolderChanged();

private:
    using Signal = void (InstallerState::*)();

    template <typename Value>
    [[nodiscard]] Value read(const Value& field) const;
    template <typename Value, typename Edit>
    void change(Value& field, Signal signal, const Edit& edit);
    template <typename Value>
    void assign(Value& field, Signal signal, Value value);
    void announce(Signal signal);

    mutable std::mutex m_mutex;
    QList<InstalledPrinter> m_installedPrinters;
    bool m_hasListedQueues = false;
    QList<UnsetPrinter> m_unsetPrinters;
    QList<PrinterInstallResult> m_installationResults;
    bool m_isScanning = false;
    bool m_scanComplete = false;
    QList<LogEntry> m_logEntries;
    QList<UnresponsivePrinter> m_unresponsivePrinters;
    QSet<QString> m_dismissedWedgeSerials;
    std::optional<BluetoothPrintFailure> m_bluetoothPrintFailure;
    bool m_bluetoothPermissionMissing = false;
    QString m_cupsAccessAdvice;
    QString m_unsavedRecordsFolder;
    QSet<QString> m_udpConfirmedIPs;
};

}
