/*
 * Runs one set-up attempt for a Bluetooth printer and leaves its result in m_outcome. runSetup()
 * lets one attempt through at a time and hands the work to pass(). That checks the address and the
 * Bluetooth permission, claims the printer from the coordinator, and then takes the BLE or the
 * Classic route. BLE goes straight to the driver, whereas Classic pairs first. Each failure
 * returns a text for the user, and the claim is given back however the attempt ends.
 */
#include "ui/guides/model/BluetoothSetupModel.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Mac.h"
#include "installer/DriverInstaller.h"
#include "link/BluetoothKind.h"
#include "platform/SystemWords.h"
#include "printer/PrinterManager.h"

#include <QScopeGuard>

namespace corvane {

QString BluetoothSetupModel::pin() const {
    return m_services.printerManager.bluetoothPIN(m_printer.macAddress);
}

QCoro::Task<> BluetoothSetupModel::runSetup() {
    const auto self = keepAlive();
    // Tests and sets the flag in one go. A call during a run returns before the outcome is
    // touched, so it can't disturb what the running attempt shows.
    if (std::exchange(m_isRunning, true))
        co_return;
    change(m_outcome, std::nullopt);
    const Outcome outcome = co_await pass();
    // Reset before the outcome is published, so that a retry made in response to it isn't turned
    // away as still running.
    m_isRunning = false;
    change(m_outcome, outcome);
}

// Has no hold of its own on the model and runs under the one that runSetup() keeps.
QCoro::Task<Outcome> BluetoothSetupModel::pass() {
    DriverInstaller& installer = m_services.installer;
    const QString identity = compose("{} (MAC {})", m_printer.serialNumber, m_printer.macAddress);
    installer.log(compose("[BTSetup] Starting Bluetooth auto-setup for {}.", identity));

    const QString key = macKey(m_printer.macAddress);
    if (key.isEmpty()) {
        co_return Outcome::failure(
            "The printer didn't report a Bluetooth address. Reconnect it over USB so its Bluetooth "
            "details can be read, then try again.");
    }
    // Asked before the printer is claimed, so the claim isn't held while the user is still
    // deciding about the permission.
    if (!co_await m_services.bluetooth.permission.ensureAuthorized(25s)) {
        co_return Outcome::failure(m_services.bluetooth.permission.advice(
            compose("Corvane needs Bluetooth permission. Allow it in {}, then try again.",
                    SystemWords::here().bluetoothPermission),
            {}, "try again"));
    }
    BTSetupCoordinator& coordinator = installer.bluetoothUpkeep.coordinator;
    // A refused claim belongs to the automatic set-up. Returning before the guard below exists
    // keeps this attempt from releasing it.
    if (!coordinator.tryBeginManual(key))
        co_return Outcome::failure(
            "This printer is already being set up automatically — give it a moment, then try again.");
    const auto release = qScopeGuard([&] { coordinator.release(key); });

    const bool isBLE = printerUsesBLE(key);
    installer.log(compose("[BTSetup] transport for {} = {}", identity,
                          toString(isBLE ? BTTransportKind::ble : BTTransportKind::classic)));
    // Awaiting the route here keeps this frame, and with it the guard, alive until the
    // installation is over. The claim therefore covers the whole attempt.
    if (isBLE)
        co_return co_await setUpBLE();
    co_return co_await setUpClassic();
}

QCoro::Task<Outcome> BluetoothSetupModel::setUpBLE() {
    DriverInstaller& installer = m_services.installer;
    installer.log(compose("[BTSetup] {} is BLE — installing velble queue.", m_printer.serialNumber));
    if (!co_await installer.installBLEDriver(m_printer.model, m_printer.macAddress, m_printer.serialNumber)) {
        co_return Outcome::failure("Couldn't set up the BLE printer queue. Make sure you approve the admin prompt (it "
                                   "installs the Bluetooth print backend), and that the printer is on.");
    }
    // The list is refreshed before success is reported, since the sheet then tells the user to
    // look for the printer there.
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    co_return Outcome::success();
}

QCoro::Task<Outcome> BluetoothSetupModel::setUpClassic() {
    DriverInstaller& installer = m_services.installer;
    const QString code = pin();
    const auto pairing = co_await m_services.bluetooth.pairer.pairPrinter(
        {.firmwareMac = m_printer.macAddress, .modelHint = m_printer.model, .pin = code});
    installer.log(compose("[BTSetup] auto-pair ok:{} addr:{} name:'{}' msg:{}", pairing.ok, pairing.address,
                          pairing.name, pairing.message));
    // Pairing that succeeds with a different address is a failure too, or the queue would be made
    // for another printer, such as a neighbour of the same model. Comparing keys instead of raw
    // strings allows for the same address being written differently.
    if (!pairing.ok || macKey(pairing.address) != macKey(m_printer.macAddress))
        co_return Outcome::failure(
            BluetoothAutoPairer::manualPairInstruction(code, false, ", then click 'Try Again' below"));

    // Marks the log lines for a failed driver install and for success. An attempt that stops at
    // pairing returns earlier and logs neither.
    const LogMeta milestone{{"milestone", "1"}};
    if (!co_await installer.installBluetoothDriver(m_printer.model, pairing.address, m_printer.serialNumber)) {
        installer.log("Bluetooth setup failed — the driver install (lpadmin) didn't complete.", LogLevel::error,
                      milestone);
        co_return Outcome::failure(
            "The Bluetooth driver install (lpadmin) failed. The printer may be out of range or not discoverable.");
    }
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    installer.log("Bluetooth setup succeeded — printer is ready to print over Classic Bluetooth.", std::nullopt,
                  milestone);
    co_return Outcome::success();
}

}
