#include "printer/BluetoothUpkeep.h"

#include "bluetooth/BluetoothServices.h"
#include "core/Compose.h"
#include "core/Mac.h"
#include "core/Workers.h"
#include "link/BluetoothKind.h"
#include "printer/PrinterManager.h"
#include "queues/QueueServices.h"

namespace corvane {

QCoro::Task<> BluetoothUpkeep::triggerBluetoothAutoSetup(QList<UnsetPrinter> candidates) {
    if (!m_bluetooth.permission.isAuthorized())
        co_return;
    for (const UnsetPrinter& printer : std::as_const(candidates)) {
        const QString connection = printer.connectionType.toUpper();
        if ((connection != "BLUETOOTH" && connection != "BT") || printer.macAddress.isEmpty())
            continue;
        if (co_await setUp(printer)) {
            co_await m_queues.listRebuild.request(ListRebuild::Discovery::skip);
            co_return;
        }
    }
}

QCoro::Task<bool> BluetoothUpkeep::setUp(UnsetPrinter printer) {
    const QString key = macKey(printer.macAddress);
    const std::optional<QString> queue = co_await onWorker(
        [&] { return m_queues.bluetooth.bluetoothQueueName(printer.macAddress, printer.serialNumber); });
    if (queue || !coordinator.claimAuto(key))
        co_return false;

    m_queues.log.log(
        compose("Auto-setup: Bluetooth driver for {} (MAC {})…", printer.serialNumber, printer.macAddress));
    const bool isInstalled = co_await autoInstallBluetooth(printer);
    coordinator.release(key);
    m_queues.log.log(
        isInstalled
            ? compose("Auto-setup: installed Bluetooth driver for {} — no Setup click needed.", printer.serialNumber)
            : compose("Auto-setup: Bluetooth driver NOT installed for {} yet — will retry / Setup button.",
                      printer.serialNumber));
    co_return isInstalled;
}

QCoro::Task<bool> BluetoothUpkeep::autoInstallBluetooth(UnsetPrinter printer) {
    BluetoothQueues& queues = m_queues.bluetooth;
    if (printerUsesBLE(printer.macAddress)) {
        if (queues.isBLEBackendInstalled()) {
            co_return co_await onWorker([&] {
                return queues.installBLEDriver({printer.model, printer.macAddress, printer.serialNumber});
            });
        }
        m_queues.log.log(compose("Auto-setup: velble backend not installed — skipping silent BLE auto-add for {}; the "
                                 "manual Setup button will install it.",
                                 printer.serialNumber));
        co_return false;
    }

    const auto pairing = co_await m_bluetooth.pairer.pairPrinter({.firmwareMac = printer.macAddress,
                                                                  .modelHint = printer.model,
                                                                  .pin = m_manager.bluetoothPIN(printer.macAddress)});
    if (!pairing.ok || macKey(pairing.address) != macKey(printer.macAddress))
        co_return false;
    co_return co_await onWorker([&] {
        return queues.installBluetoothDriver({printer.model, pairing.address, printer.serialNumber});
    });
}

QCoro::Task<> BluetoothUpkeep::publishBluetoothPrintFailure() {
    const auto failure = co_await onWorker([this] {
        return BluetoothPrintHealth::load(BluetoothPrintHealth::path(m_runtime.paths), m_runtime.clock.now());
    });
    m_queues.state.setBluetoothPrintFailure(BluetoothPrintHealth::visible(failure, m_failureDismissedAt));
}

void BluetoothUpkeep::dismissBluetoothPrintFailure() {
    const auto shown = m_queues.state.bluetoothPrintFailure();
    m_failureDismissedAt = shown ? shown->at : m_runtime.clock.now();
    m_queues.state.setBluetoothPrintFailure(std::nullopt);
}

}
