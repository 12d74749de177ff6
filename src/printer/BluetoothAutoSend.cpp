#include "printer/BluetoothAutoSend.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Mac.h"
#include "link/BluetoothKind.h"
#include "platform/SystemWords.h"

namespace corvane {

QCoro::Task<Outcome> sendBluetoothAuto(BluetoothServices* bluetooth, BluetoothRequest request, QString pin) {
    if (printerUsesBLE(request.btMac)) {
        request.timeout = std::max<Duration>(request.timeout, request.read ? 8s : 5s);
        co_return co_await bluetooth->transport.send(request);
    }

    const QString key = macKey(request.btMac);
    if (!key.isEmpty() && !bluetooth->classicLink.isClassicPaired(request.btMac)) {
        if (!bluetooth->permission.isAuthorized()) {
            co_return Outcome::failure(bluetooth->permission.advice(
                compose("Bluetooth is turned off for Corvane in {}, so the {} can't see which printers are paired. "
                        "Turn it on, then try again.",
                        SystemWords::here().bluetoothPermission, SystemWords::here().computer),
                "Corvane can't see which printers are paired.", "try again"));
        }
        IOLog::note(compose("BT auto: {} Classic but unpaired — auto-pairing (PIN ****)…", key),
                    IOLog::Transport::bluetooth);
        const auto pairing = co_await bluetooth->pairer.pairPrinter(
            {.firmwareMac = request.btMac, .modelHint = request.modelHint, .pin = pin});
        if (!pairing.ok) {
            co_return Outcome::failure(
                compose("Couldn't pair the printer over Bluetooth automatically (PIN {}). Make sure it's powered on, "
                        "in range, and the USB cable is unplugged, then try again.\n\n{}",
                        pin, pairing.message));
        }
    }
    co_return co_await bluetooth->classicLink.sendBluetoothData(request);
}

}
