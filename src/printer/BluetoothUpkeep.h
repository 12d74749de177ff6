/// Keeps Bluetooth printing working without the user's help, and shows them a failure that needs it. A part of
/// `DriverInstaller`. Main thread only.
#pragma once

#include "core/PrinterRecords.h"
#include "core/Runtime.h"
#include "printer/BTSetupCoordinator.h"

namespace corvane {

struct BluetoothServices;
class PrinterManager;
struct QueueServices;

class BluetoothUpkeep {
public:
    BluetoothUpkeep(Runtime runtime, BluetoothServices& bluetooth, QueueServices& queues, const PrinterManager& manager)
        : m_runtime(runtime), m_bluetooth(bluetooth), m_queues(queues), m_manager(manager) {}

    /// For the end of each rebuild, which does not wait for it. It ends at its first success with another rebuild,
    /// and never opens the administrator's prompt.
    QCoro::Task<> triggerBluetoothAutoSetup(QList<UnsetPrinter> candidates);

    /// For each status pass: publishes the last failed print, unless the user has dismissed it.
    QCoro::Task<> publishBluetoothPrintFailure();
    void dismissBluetoothPrintFailure();

    BTSetupCoordinator coordinator;

private:
    QCoro::Task<bool> setUp(UnsetPrinter printer);
    QCoro::Task<bool> autoInstallBluetooth(UnsetPrinter printer);

    const Runtime m_runtime;
    BluetoothServices& m_bluetooth;
    QueueServices& m_queues;
    const PrinterManager& m_manager;
    std::optional<WallTime> m_failureDismissedAt;
};

}
