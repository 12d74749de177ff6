#include "installer/DriverInstaller.h"

#include "core/Workers.h"
#include "inventory/Inventory.h"

namespace corvane {

DriverInstaller::DriverInstaller(Runtime runtime, Collaborators with)
    : queues(runtime, with.platform, with.links, with.registry),
      scanners({runtime, with.platform, with.links, with.registry, queues}, with.probeSocket),
      lookupTable(with.registry),
      m_inventory(std::make_unique<Inventory>()) {
    connect(&queues.installation, &QueueInstallation::printerInstalled, this, &DriverInstaller::printerInstalled);
}

DriverInstaller::~DriverInstaller() = default;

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
    return queues.listRebuild.request(discovery);
}

QCoro::Task<> DriverInstaller::refreshInstalledPrintersStatus() {
    return queues.migrationRun.migratePeriodicallyIfDue();
}

QCoro::Task<> DriverInstaller::scanAndInstallUSB() {
    return queues.usbScan.scanAndInstallUSB();
}

QCoro::Task<QList<PrinterInstallResult>> DriverInstaller::scanAndInstallUDP(Duration timeout) {
    return onWorker([this, timeout] { return scanners.udp.scanAndInstall(timeout); });
}

QCoro::Task<QList<PrinterInstallResult>> DriverInstaller::scanAndInstallBonjour(Duration timeout) {
    return onWorker([this, timeout] { return scanners.bonjour.scanAndInstall(timeout); });
}

QCoro::Task<QList<DiscoveredNetworkPrinter>> DriverInstaller::discover(Duration timeout) {
    return onWorker([this, timeout] { return scanners.udp.discover(timeout); });
}

QCoro::Task<bool> DriverInstaller::installNetworkDriver(QString model, QString ipAddress, QString connectionType) {
    return onWorker([=, this] { return queues.installation.installNetworkDriver(model, ipAddress, connectionType); });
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

QCoro::Task<CommandResult> DriverInstaller::runCommand(QString path, QStringList arguments, Duration timeout) {
    return onWorker([=, this] { return queues.cups.tools.runCommand(path, arguments, timeout); });
}

QCoro::Task<CommandResult> DriverInstaller::lpadmin(QStringList arguments) {
    return onWorker([this, arguments] { return queues.cups.tools.lpadmin(arguments); });
}

}
