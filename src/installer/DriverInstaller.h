/// The windowed application's front door to print queues, discovery and the two printer lists. Made once, on the main
/// thread.
///
/// Every flow here is started on the main thread and does its waiting on workers. What is not offered as a flow is
/// reached through `queues` and `scanners`, whose headers say what blocks.
#pragma once

#include "discovery/NetworkScanners.h"
#include "printer/BluetoothUpkeep.h"
#include "queues/QueueServices.h"

#include <QCoroTask>
#include <QObject>

#include <memory>

namespace corvane {

struct BluetoothServices;
class Inventory;
class PrinterManager;

class DriverInstaller final : public QObject {
    Q_OBJECT

public:
    using Discovery = ListRebuild::Discovery;

    struct Collaborators {
        Platform platform;
        Links& links;
        ProbeSocket& probeSocket;
        BluetoothServices& bluetooth;
        PrinterLookupTable& registry;
        QueueServices& queues;
        const PrinterManager& printerManager;
    };

    DriverInstaller(Runtime runtime, Collaborators collaborators);
    ~DriverInstaller() override;

    QueueServices& queues;
    NetworkScanners scanners;
    BluetoothUpkeep bluetoothUpkeep;

    /// The lists, the install report, the log's tail and the banners, each with its signal.
    InstallerState& state = queues.state;
    PrinterLookupTable& lookupTable;

    // These three never wait, and may be called from any thread.

    /// Without a level, the message's words decide.
    void log(const QString& message, std::optional<LogLevel> level = {}, const LogMeta& meta = {});
    [[nodiscard]] QString ppdPath(const QString& model) const;
    [[nodiscard]] std::optional<SharedEngineInfo> sharedEngineInfo(const QString& uri) const;

    // The lists.

    /// Rebuilds both lists from CUPS. Returns at once, having done nothing, while another rebuild runs.
    QCoro::Task<> refreshInstalledPrintersList(Discovery discovery);
    /// One status pass; the main window asks for one every five seconds.
    QCoro::Task<> refreshInstalledPrintersStatus();

    // Scans. Each gives a queue to the printers that it finds.

    /// Starts a new install report in `state`.
    QCoro::Task<> scanAndInstallUSB();
    // These two leave it to the caller to add their rows to the report.
    QCoro::Task<QList<PrinterInstallResult>> scanAndInstallUDP(Duration timeout);
    QCoro::Task<QList<PrinterInstallResult>> scanAndInstallBonjour(Duration timeout);

    // Queues.

    /// `connectionType` is "WiFi" or "Ethernet". True once the queue of the printer `serial` points at the address.
    QCoro::Task<bool> installNetworkDriver(QString model, QString ipAddress, QString connectionType, QString serial);
    QCoro::Task<> removeAllVelmoraPrinters();
    QCoro::Task<> migrateV1QueuesIfNeeded(MigrationReason reason);
    /// After a change of the printer's label sizes. Gives the queues that could not be brought up to date; nothing
    /// when the queues could not even be listed.
    QCoro::Task<std::optional<QStringList>> refreshEngineQueues(QString serial);

    QCoro::Task<CommandResult> lpadmin(QStringList arguments);

    // Bluetooth queues.

    /// A Classic queue. Once it is made, the printer's BLE queues are removed.
    QCoro::Task<bool> installBluetoothDriver(QString model, QString macAddress, QString serial);
    /// May ask for an administrator's password.
    QCoro::Task<bool> installBLEDriver(QString model, QString macAddress, QString serial);
    void dismissBluetoothPrintFailure();

signals:
    /// A queue has been made, by whichever road: for the install tracker. Emitted on the main thread. A network
    /// printer whose serial is unknown has its address in that place.
    void printerInstalled(const QString& serial, const QString& model, const QString& connectionType);

private:
    std::unique_ptr<Inventory> m_inventory;
};

}
