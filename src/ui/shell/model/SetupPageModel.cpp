/*
 * Runs the setup page's actions: scanning, removing and restarting printers under a loading
 * overlay, and opening settings panels, setup sheets and the fix guide. Requests come from the
 * page itself or from the remote bus, and both kinds meet in shared methods. What is open is also
 * written to the mirrors that support reads, so it has to be set and cleared together with the
 * window or sheet. Long tasks are coroutines that keep the model alive until they end.
 */
#include "ui/shell/model/SetupPageModel.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "installer/DriverInstaller.h"
#include "platform/SystemWords.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"
#include "ui/shell/model/RestartAll.h"
#include "ui/widgets/model/SystemSettings.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr Duration scanTimeout = 5s;
constexpr Duration spinnerTime = 600ms;

void logForSupport(LogLevel level, const QString& message) {
    Logger::log(level, LogCategory::support, "RemoteUIAction", message);
}

}

// Name, serial and connection together tell apart queues that share one of them, such as a
// printer's USB and network queues with the same serial.
QString settingsKey(const InstalledPrinter& printer) {
    return QStringList{printer.name, printer.serialNumber, printer.connectionType}.join(u'\n');
}

// The case does not matter: "Bluetooth", "bluetooth" and "bt" all count.
bool needsBluetoothSetup(const UnsetPrinter& printer) {
    const QString connection = printer.connectionType.toUpper();
    return connection == "BLUETOOTH" || connection == "BT";
}

SetupPageModel::SetupPageModel(AppServices appServices) : services(appServices) {
    const RemoteBus* bus = &services.remoteBus;
    connect(bus, &RemoteBus::openSettings, this, &SetupPageModel::remoteOpenSettings);
    connect(bus, &RemoteBus::closeSettings, this, &SetupPageModel::remoteCloseSettings);
    connect(bus, &RemoteBus::openSetup, this, &SetupPageModel::remoteOpenSetup);
    connect(bus, &RemoteBus::closeReconnect, this, &SetupPageModel::closeReconnectSheet);
}

// Sets both fields before one notification, so observers do not see the overlay with the previous
// step's message. The caller has to set m_isLoading back to false when its work ends.
void SetupPageModel::showLoading(const QString& message) {
    m_isLoading = true;
    m_loadingMessage = message;
    emit changed();
}

// Does nothing while another task holds the overlay or a scan is running. A completed scan that
// found no printer is not started again from here.
void SetupPageModel::scanIfNothingIsInstalled() {
    const InstallerState& state = services.installer.state;
    if (!m_isLoading && state.installedPrinters().isEmpty() && !state.isScanning() && !state.scanComplete())
        scanAllWithLoading();
}

// Runs the USB, broadcast and Bonjour scans strictly one after another, each with its own message
// in the overlay.
QCoro::Task<> SetupPageModel::scanAllWithLoading() {
    const auto self = keepAlive();
    DriverInstaller& installer = services.installer;

    showLoading("Scanning USB Printers...");
    co_await installer.scanAndInstallUSB();

    showLoading("Scanning Network Printers...");
    installer.state.resumeScan();
    installer.log("Starting UDP broadcast network scan...");
    installer.state.finishScan(co_await installer.scanAndInstallUDP(scanTimeout));

    showLoading(compose("Discovering {} Printers...", SystemWords::here().serviceDiscovery));
    // The broadcast scan has just been marked as finished, so the scan state is opened again for
    // this one.
    installer.state.resumeScan();
    installer.state.finishScan(co_await installer.scanAndInstallBonjour(scanTimeout));

    // Reads the list once more after the scans, while the overlay is still up, so the page is
    // uncovered with the refreshed list.
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::run);
    change(m_isLoading, false);
}

void SetupPageModel::confirmRemoveAll() {
    alerts.show({"Delete all Velmora printer drivers?",
                 "This will uninstall all Velmora CUPS drivers and clear the lookup table. Click 'Scan & Install All' "
                 "afterwards to re-install.",
                 {AlertButton::cancel(), {"Delete All", AlertButton::Role::destructive, [this] { removeAll(); }}}});
}

// Runs from the destructive button of the alert above, so the user has already agreed.
QCoro::Task<> SetupPageModel::removeAll() {
    const auto self = keepAlive();
    showLoading("Removing All Velmora Printers...");
    co_await services.installer.removeAllVelmoraPrinters();
    change(m_isLoading, false);
}

void SetupPageModel::confirmRestartAll() {
    alerts.show({"Restart All Printers?",
                 "All connected printers will restart now. Listen for a beep within 5 seconds — if silent, toggle the "
                 "power switch on the back of the printer manually. This helps clear connection issues. Printers will "
                 "be briefly unavailable.",
                 {AlertButton::cancel(), {"Restart All", AlertButton::Role::destructive, [this] { restartAll(); }}}});
}

QCoro::Task<> SetupPageModel::restartAll() {
    const auto self = keepAlive();
    showLoading("Restarting all printers...");
    co_await services.runtime.clock.delay(0s); // The overlay is up before the first printer is asked.
    showLoading("Sending restart to all printers…");
    co_await restartAllPrinters(services);
    change(m_isLoading, false);
}

bool SetupPageModel::isOpeningSettings(const InstalledPrinter& printer) const {
    return m_openingSettingsFor == settingsKey(printer);
}

// A second click on the same printer is ignored while its spinner shows. Remote requests skip this
// check and open the panel again.
void SetupPageModel::openSettings(const InstalledPrinter& printer) {
    if (!isOpeningSettings(printer))
        beginOpeningSettings(printer, std::nullopt);
}

// Shows the spinner and leaves the window to a later turn. requestedAt is set for remote requests
// alone, and switches on the timing messages in the support log.
void SetupPageModel::beginOpeningSettings(const InstalledPrinter& printer, std::optional<SteadyTime> requestedAt) {
    change(m_openingSettingsFor, settingsKey(printer));
    services.mirrors.openSettingsSerial.set(printer.name);
    // On the next turn, so that the row's spinner is drawn before the window is built.
    QMetaObject::invokeMethod(
        this, [=, this] { finishOpeningSettings(printer, requestedAt); }, Qt::QueuedConnection);
}

void SetupPageModel::finishOpeningSettings(const InstalledPrinter& printer, std::optional<SteadyTime> requestedAt) {
    Clock& clock = services.runtime.clock;
    // Dereferences requestedAt, so it may be called only where requestedAt has been checked.
    const auto elapsed = [&clock, requestedAt] { return wholeMilliseconds(clock.steadyNow() - *requestedAt); };

    emit showSettingsPanel(printer);
    services.mirrors.openSettingsSerial.set(printer.name); // A window that it replaced may have cleared it.
    if (requestedAt)
        logForSupport(LogLevel::info, compose("T1 FloatingPanel.show returned (+{} ms).", elapsed()));

    clock.after(spinnerTime, this, [=, this] {
        // Another printer may have been opened in the meantime. With A at 0 ms and B at 200 ms,
        // A's timer at 600 ms finds B's key and leaves it, and B's own timer clears it at 800 ms.
        if (isOpeningSettings(printer))
            change(m_openingSettingsFor, std::nullopt);
        if (requestedAt)
            logForSupport(LogLevel::info, compose("T2 spinner cleared (+{} ms total since T0).", elapsed()));
    });
}

void SetupPageModel::remoteOpenSettings(const QString& queueName, const QString& serial) {
    // Taken before the lookup, so the times logged later count from the arrival of the request.
    const SteadyTime requestedAt = services.runtime.clock.steadyNow();
    const QList<InstalledPrinter> printers = services.installer.state.installedPrinters();
    const auto printer = std::find_if(printers.begin(), printers.end(), [&](const InstalledPrinter& candidate) {
        // A queue name, when given, decides alone and the serial is not tried as a fallback.
        // Several queues can have the same serial; the first in the list is then taken.
        return queueName.isEmpty() ? candidate.serialNumber == serial : candidate.name == queueName;
    });
    if (printer == printers.end()) {
        logForSupport(
            LogLevel::warn,
            compose("open-settings received but no matching printer for queueName='{}' serial='{}' — ignored.",
                    queueName, serial));
        return;
    }
    logForSupport(LogLevel::info,
                  compose("T0 open-settings received → {} (queueName='{}').", printer->displayName, printer->name));
    beginOpeningSettings(*printer, requestedAt);
    emit comeToFront();
}

void SetupPageModel::remoteCloseSettings() {
    emit closeSettingsPanel();
    // Cleared here as well, so the mirror is empty after a close request even if no panel was
    // open.
    services.mirrors.openSettingsSerial.clear();
}

void SetupPageModel::startSetup(const UnsetPrinter& printer) {
    services.installer.log(compose("[Setup] clicked: connectionType='{}' serial={} mac={}", printer.connectionType,
                                   printer.serialNumber, printer.macAddress));
    presentSetupSheet(printer);
}

// Fields that the request leaves out become empty strings. Without a connection the printer does
// not count as Bluetooth, so the reconnect sheet opens.
void SetupPageModel::remoteOpenSetup(const RemoteSetupTarget& target) {
    const UnsetPrinter printer{.model = target.model.value_or(QString()),
                               .connectionType = target.connection.value_or(QString()),
                               .serialNumber = target.serial.value_or(QString()),
                               .macAddress = target.mac.value_or(QString()),
                               .ipAddress = target.ip.value_or(QString())};
    services.installer.log(compose("[Remote unset-setup] open setup: connectionType='{}' serial={}",
                                   printer.connectionType, printer.serialNumber));
    presentSetupSheet(printer);
}

void SetupPageModel::presentSetupSheet(const UnsetPrinter& printer) {
    // Support may ask while one is open. What it is told is open must be what the user sees.
    closeReconnectSheet();
    closeBluetoothSetup();
    // Has to come after the old sheet is closed, since closeSetupSheet clears this same mirror and
    // would wipe the new entry.
    services.mirrors.openReconnectInfo.set(ReconnectSheetInfo{.serial = printer.serialNumber,
                                                              .model = printer.model,
                                                              .connection = printer.connectionType,
                                                              .ip = printer.ipAddress,
                                                              .mac = printer.macAddress,
                                                              .isFirstTimeSetup = true});
    // The condition picks the member itself, which change() then sets. Both targets were closed
    // above, so at most one sheet is open at a time.
    change(needsBluetoothSetup(printer) ? m_bluetoothTarget : m_reconnectTarget, printer);
}

// Returns early when this sheet is not open. Otherwise closing the one that is not shown would
// clear the mirror of the one that is.
void SetupPageModel::closeSetupSheet(std::optional<UnsetPrinter>& target) {
    if (!target)
        return;
    change(target, std::nullopt);
    services.mirrors.openReconnectInfo.clear();
}

BluetoothFixTarget SetupPageModel::bluetoothFixTarget(const BluetoothPrintFailure& failure) const {
    // The qualifier is needed: the member of the same name hides the free function. The remembered
    // printers are loaded afresh on each call.
    return corvane::bluetoothFixTarget(failure,
                                       KnownBluetoothStore::load(KnownBluetoothStore::path(services.runtime.paths)),
                                       services.installer.state.installedPrinters());
}

void SetupPageModel::openBluetoothPermissionSettings() {
    change(m_permissionSettingsNote,
           BluetoothSettings::open(services.systemSettings,
                                   {"x-apple.systempreferences:com.apple.preference.security?Privacy_Bluetooth"}));
}

void SetupPageModel::openFixGuide() {
    if (const auto failure = services.installer.state.bluetoothPrintFailure()) {
        // Works the target out once, at opening, so the guide keeps its printer even if another
        // print fails while it is open. Without a failure no guide opens.
        m_fixGuideTarget = bluetoothFixTarget(*failure);
        emit changed();
    }
}

void SetupPageModel::closeFixGuide() {
    m_fixGuideTarget.reset();
    emit changed();
}

}
