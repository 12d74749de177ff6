/*
 * Runs two coroutines, setup and repair, which both begin with findRadio and go on only if it
 * yields an address and a transport. Setup then installs a driver, after pairing if the transport
 * is classic, and shows the resulting message in the window. Repair changes no pairing itself: for
 * a classic printer it sets the target of the fix guide and signals the change. When findRadio
 * yields nothing, the user has already been told why, so both return without a further message.
 */
#include "ui/settings/model/BluetoothTools.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Mac.h"
#include "installer/DriverInstaller.h"
#include "link/BluetoothKind.h"
#include "platform/SystemWords.h"

namespace corvane {

namespace {

constexpr Duration permissionTimeout = 25s;
constexpr char setupLabel[] = "[BTSetup] Tools #15";
constexpr char repairLabel[] = "[BTRepair] Tools #16";

}

// The buttons drop the task they get back. QCoro coroutines start at once and run on without it.
void BluetoothTools::showActionChoice() {
    using enum AlertButton::Role;
    actionChoice.show(
        {"Bluetooth Setup",
         compose("Set Up & Connect — pair the printer over Bluetooth (PIN {}) and create its print queue. Use this the "
                 "first time.\n\nRepair Connection — checks the link first; if the printer is paired but not "
                 "answering, asks before removing the pairing and re-pairing. Use this if commands return nothing or "
                 "printing has stopped.",
                 m_services.runtime.configuration.pairingPIN),
         {{"Set Up & Connect", preferred, [this] { bluetoothSetupFromTools(); }},
          {"Repair Connection", normal, [this] { repairBluetoothFromTools(); }},
          AlertButton::cancel()}});
}

QCoro::Task<> BluetoothTools::bluetoothSetupFromTools() {
    // Held in the coroutine's frame until the end, because members are used after each wait and
    // the object could otherwise be gone by then.
    const auto self = keepAlive();
    const auto radio = co_await findRadio(setupLabel, "try Bluetooth Setup again");
    if (!radio)
        co_return;
    if (radio->transport == BTTransportKind::ble)
        m_window->showResult(co_await setUpBLE(radio->mac));
    else
        m_window->showResult(co_await setUpClassic(radio->mac));
}

QCoro::Task<> BluetoothTools::repairBluetoothFromTools() {
    const auto self = keepAlive();
    const auto radio = co_await findRadio(repairLabel, "try again");
    if (!radio)
        co_return;
    if (radio->transport == BTTransportKind::ble) {
        m_window->showResult("This is a Bluetooth-LE printer — it doesn't use PIN pairing, so there's nothing to "
                             "re-pair. If it isn't responding, power-cycle it and use Bluetooth Setup.");
        co_return;
    }
    m_services.installer.log(compose("{} — opening the Bluetooth fix guide for {} (MAC {})", repairLabel,
                                     m_printer.serialNumber, radio->mac));
    // Clearing the old target signals a change of its own, so observers see the guide close before
    // the new target is set. A second repair thus starts from a closed guide instead of swapping
    // the target under an open one.
    closeFixGuide();
    m_fixTarget = BluetoothFixTarget{.model = m_printer.model,
                                     .serial = m_printer.serialNumber,
                                     .mac = radio->mac,
                                     .displayName = bluetoothQueueDisplayName()};
    emit changed();
}

void BluetoothTools::closeFixGuide() {
    m_fixTarget.reset();
    emit changed();
}

// The address is checked before the permission, so a printer without a known address does not lead
// to a pointless permission request. Each failing check shows its own message before returning
// nothing, and retryAdvice completes the first of these with the caller's wording. The strings are
// taken by value, so the coroutine owns them across its waits.
QCoro::Task<std::optional<BluetoothTools::Radio>> BluetoothTools::findRadio(QString logLabel, QString retryAdvice) {
    const QString mac = m_window->target.bluetoothMACForPrinter();
    if (mac.isEmpty()) {
        m_window->showResult(compose("This printer hasn't reported a Bluetooth address yet. Connect it over USB once "
                                     "so its Bluetooth details can be read, then {}.",
                                     retryAdvice));
        co_return std::nullopt;
    }
    if (!co_await m_services.bluetooth.permission.ensureAuthorized(permissionTimeout)) {
        m_window->showResult(m_services.bluetooth.permission.advice(
            compose("Corvane needs Bluetooth permission. Allow it in {}, then try again.",
                    SystemWords::here().bluetoothPermission),
            {}, "try again"));
        co_return std::nullopt;
    }
    const auto transport = printerUsesBLE(mac) ? BTTransportKind::ble : BTTransportKind::classic;
    m_services.installer.log(
        compose("{} — transport for {} (MAC {}) = {}", logLabel, m_printer.serialNumber, mac, toString(transport)));
    co_return Radio{mac, transport};
}

// No pairing or PIN is involved here, only the queue. The printer list is refreshed after a
// successful install, and a failed one returns early with advice.
QCoro::Task<QString> BluetoothTools::setUpBLE(QString mac) {
    DriverInstaller& installer = m_services.installer;
    installer.log(compose("{} — {} is BLE; installing velble queue.", setupLabel, m_printer.serialNumber));
    if (!co_await installer.installBLEDriver(m_printer.model, mac, m_printer.serialNumber)) {
        co_return "Couldn't set up the BLE printer queue. Approve the admin prompt (it installs the Bluetooth print "
                  "backend) and make sure the printer is on.";
    }
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    co_return "✓ Bluetooth (BLE) printer set up. Keep Corvane running to print over Bluetooth.";
}

QCoro::Task<QString> BluetoothTools::setUpClassic(QString mac) {
    DriverInstaller& installer = m_services.installer;
    // The same PIN goes to the pairer, the manual instruction and the success message, so the user
    // is shown the one that was tried.
    const QString pin = m_services.printerManager.bluetoothPIN(mac);
    const auto pairing = co_await m_services.bluetooth.pairer.pairPrinter(
        {.firmwareMac = mac, .modelHint = m_printer.model, .pin = pin});
    // Logged before the result is judged, so failed attempts leave a trace too.
    installer.log(compose("{} auto-pair ok:{} addr:{} name:'{}' msg:{}", setupLabel, pairing.ok, pairing.address,
                          pairing.name, pairing.message));
    // Success alone is not enough, since the pairer also gets a model hint and could report a
    // different printer of that model. Unless its address matches the requested one, no queue is
    // created and the user is told how to pair by hand. Both go through macKey, so that the
    // comparison is between keys and not between raw strings.
    if (!pairing.ok || macKey(pairing.address) != macKey(mac))
        co_return BluetoothAutoPairer::manualPairInstruction(pin);

    // The driver gets the address that the pairer reported, which the check above has matched to
    // the printer's own. If this step fails the pairing is left in place, and the message says so.
    if (!co_await installer.installBluetoothDriver(m_printer.model, pairing.address, m_printer.serialNumber))
        co_return "Paired the printer, but the driver install (lpadmin) failed. Try Bluetooth Setup again.";
    co_await installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip);
    co_return compose("✓ Bluetooth printer paired (PIN {}) and set up as Classic Bluetooth. Ready to print.", pin);
}

QString BluetoothTools::bluetoothQueueDisplayName() const {
    // Both conditions are needed, because one printer can have a USB queue and a Bluetooth queue
    // with the same serial number. The first match gives its name. Without one, a name is built
    // from the model: "X1" would give "Velmora X1 Bluetooth".
    for (const InstalledPrinter& row : m_services.installer.state.installedPrinters()) {
        if (row.serialNumber == m_printer.serialNumber && row.connectionType == u"Bluetooth")
            return row.displayName;
    }
    return compose("Velmora {} Bluetooth", m_printer.model);
}

}
