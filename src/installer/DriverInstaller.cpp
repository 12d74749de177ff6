/*
 * Passes the window's requests on to the queue services, the scanners and the inventory, and
 * decides little more than where each runs. Blocking calls are wrapped in `onWorker`; where the
 * callee already gives a task, that task is returned as it is. The constructor hooks the rebuild
 * of the lists into the queue services, and the destructor unhooks it.
 */
#include "installer/DriverInstaller.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Workers.h"
#include "inventory/Inventory.h"

namespace corvane {

namespace {

DiscoveryContext contextOf(Runtime runtime, const DriverInstaller::Collaborators& with) {
    return {runtime, with.platform, with.links, with.registry, with.queues};
}

}

// Members are initialised in the order of their declaration, not of this list. `m_inventory` is
// given `scanners.udp` and `bluetoothUpkeep`, so it must stay declared after both; it is then also
// destroyed before them.
DriverInstaller::DriverInstaller(Runtime runtime, Collaborators with)
    : queues(with.queues),
      scanners(contextOf(runtime, with), with.probeSocket),
      bluetoothUpkeep(runtime, with.bluetooth, with.queues, with.printerManager),
      lookupTable(with.registry),
      m_inventory(std::make_unique<Inventory>(
          contextOf(runtime, with),
          Inventory::Collaborators{scanners.udp, with.bluetooth.permission, bluetoothUpkeep})) {
    // Lets the queue services start a rebuild without knowing this class. It is attached only here
    // because the callback needs `m_inventory`.
    queues.listRebuild.attach([this](Discovery discovery) { return refreshInstalledPrintersList(discovery); });
    connect(&queues.installation, &QueueInstallation::printerInstalled, this, &DriverInstaller::printerInstalled);
}

DriverInstaller::~DriverInstaller() {
    // The queue services are only referred to and can outlive this object, while the callback
    // holds `this`. It is taken out before any member is destroyed.
    queues.listRebuild.attach({});
}

void DriverInstaller::log(const QString& message, std::optional<LogLevel> level, const LogMeta& meta) {
    queues.log.log(message, level, meta);
}

QString DriverInstaller::ppdPath(const QString& model) const {
    return queues.drivers.ppdPath(model);
}

std::optional<SharedEngineInfo> DriverInstaller::sharedEngineInfo(const QString& uri) const {
    return queues.cups.engines.sharedEngineInfo(uri);
}

QCoro::Task<> DriverInstaller::refreshInstalledPrintersList(Discovery discovery) {
    return m_inventory->refreshInstalledPrintersList(discovery);
}

QCoro::Task<> DriverInstaller::refreshInstalledPrintersStatus() {
    return m_inventory->refreshInstalledPrintersStatus();
}

// No `onWorker` here: the scan gives a task of its own, unlike the two network scans below, which
// return their results directly.
QCoro::Task<> DriverInstaller::scanAndInstallUSB() {
    return queues.usbScan.scanAndInstallUSB();
}

QCoro::Task<QList<PrinterInstallResult>> DriverInstaller::scanAndInstallUDP(Duration timeout) {
    // The timeout is captured by value, since the lambda may run after this function has returned.
    // `this` is a bare pointer, so the object has to live until the work is done.
    return onWorker([this, timeout] { return scanners.udp.scanAndInstall(timeout); });
}

QCoro::Task<QList<PrinterInstallResult>> DriverInstaller::scanAndInstallBonjour(Duration timeout) {
    return onWorker([this, timeout] { return scanners.bonjour.scanAndInstall(timeout); });
}

QCoro::Task<bool> DriverInstaller::installNetworkDriver(QString model, QString ipAddress, QString connectionType,
                                                        QString serial) {
    return onWorker(
        [=, this] { return queues.installation.installNetworkDriver(model, ipAddress, connectionType, {}, serial); });
}

QCoro::Task<> DriverInstaller::removeAllVelmoraPrinters() {
    return queues.removal.removeAllVelmoraPrinters();
}

QCoro::Task<> DriverInstaller::migrateV1QueuesIfNeeded(MigrationReason reason) {
    return queues.migrationRun.migrateV1QueuesIfNeeded(reason);
}

QCoro::Task<std::optional<QStringList>> DriverInstaller::refreshEngineQueues(QString serial) {
    return onWorker([this, serial] { return queues.migration.refreshEngineQueues(serial); });
}

QCoro::Task<CommandResult> DriverInstaller::lpadmin(QStringList arguments) {
    return onWorker([this, arguments] { return queues.cups.tools.lpadmin(arguments); });
}

QCoro::Task<bool> DriverInstaller::installBluetoothDriver(QString model, QString macAddress, QString serial) {
    // The braces fill the fields by position, and all three are strings: a compiler would not
    // notice two that were swapped.
    return onWorker([=, this] { return queues.bluetooth.installBluetoothDriver({model, macAddress, serial}); });
}

QCoro::Task<bool> DriverInstaller::installBLEDriver(QString model, QString macAddress, QString serial) {
    return onWorker([=, this] { return queues.bluetooth.installBLEDriver({model, macAddress, serial}); });
}

void DriverInstaller::dismissBluetoothPrintFailure() {
    bluetoothUpkeep.dismissBluetoothPrintFailure();
}

}
