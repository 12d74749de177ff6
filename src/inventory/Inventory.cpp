#include "inventory/Inventory.h"

#include "bluetooth/BluetoothPermission.h"
#include "core/Compose.h"
#include "core/Workers.h"
#include "inventory/QueueChanges.h"
#include "printer/BluetoothUpkeep.h"

#include <QScopeGuard>

namespace corvane {

namespace {

constexpr int mostWaitsForStatusPass = 60;
constexpr Duration waitForStatusPass = 100ms;

}

Inventory::Inventory(InventoryContext context, Collaborators collaborators)
    : m_context(context),
      m_with(collaborators),
      m_properties(context),
      m_builder(context, collaborators.scanner, m_properties),
      m_statuses(context, collaborators.scanner),
      m_shareConsumer(context.runtime, context.platform, context.links, context.queues) {}

QCoro::Task<> Inventory::refreshInstalledPrintersList(Discovery discovery) {
    if (std::exchange(m_isRefreshingFullList, true)) {
        log("refreshInstalledPrintersList skipped — another refresh is already in flight.");
        co_return;
    }
    const auto finish = qScopeGuard([this] { m_isRefreshingFullList = false; });
    co_await letStatusPassFinish();

    log(compose("Refreshing installed printers list...{}",
                discovery == Discovery::skip ? " (fast — discovery skipped)" : ""));
    const std::optional<PrinterLists> lists =
        co_await onWorker([this, discovery] { return m_builder.build(discovery); });
    if (!lists) {
        log("Failed to read the print queues — keeping the printer lists as they are.");
        co_return;
    }
    publish(*lists);
    co_await onWorker([this] { m_context.lookupTable.debugDump("refreshInstalledPrintersList"); });

    // Both run on by themselves, and ask for another rebuild if they change a queue.
    if (discovery == Discovery::run)
        m_context.queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::afterFullRefresh);
    m_with.bluetooth.triggerBluetoothAutoSetup(lists->unset);
}

QCoro::Task<> Inventory::letStatusPassFinish() {
    for (int waits = 0; m_isRefreshingStatus && waits < mostWaitsForStatusPass; ++waits)
        co_await m_context.runtime.clock.delay(waitForStatusPass);
}

void Inventory::publish(const PrinterLists& lists) {
    const bool usesBluetooth = std::ranges::any_of(
        lists.installed, [](const InstalledPrinter& printer) { return printer.connectionType == "Bluetooth"; });

    InstallerState& state = m_context.queues.state;
    state.setInstalledPrinters(lists.installed);
    state.setUnsetPrinters(lists.unset);
    state.setBluetoothPermissionMissing(usesBluetooth && !m_with.bluetoothPermission.isAuthorized());
    log(compose("Found {} installed printer(s), {} needing setup.", lists.installed.size(), lists.unset.size()));
}

QCoro::Task<> Inventory::refreshInstalledPrintersStatus() {
    co_await m_with.bluetooth.publishBluetoothPrintFailure();
    if (m_isRefreshingFullList || std::exchange(m_isRefreshingStatus, true))
        co_return;
    std::optional<Discovery> rebuild;
    {
        const auto finish = qScopeGuard([this] { m_isRefreshingStatus = false; });
        rebuild = co_await runStatusPass();
    }
    if (rebuild)
        co_await refreshInstalledPrintersList(*rebuild);
}

QCoro::Task<std::optional<Inventory::Discovery>> Inventory::runStatusPass() {
    if (co_await onWorker([this] { return QueueChanges(m_context).haveQueuesChanged(); }))
        co_return Discovery::run;

    co_await onWorker([this] {
        m_statuses.refreshFromCups();
        m_statuses.refreshFromNetwork();
    });
    co_await m_shareConsumer.tickIfDue();
    co_await m_context.queues.migrationRun.migratePeriodicallyIfDue();

    if (co_await onWorker([this] { return QueueChanges(m_context).areThereNewQueues(); }))
        co_return Discovery::run;

    const bool isVerifiedNow = co_await onWorker([this] { return m_properties.retryUnverified(); });
    if (isVerifiedNow)
        log("ALLCONFIG verified outside a full refresh — recomputing Needing Setup.");
    co_await onWorker([this] {
        m_context.queues.stuckBluetoothJobs.reap(m_context.runtime.clock.now());
        m_context.queues.state.setUnsavedRecordsFolder(m_context.queues.health.unsavedRecordsFolder());
        m_context.lookupTable.debugDump("refreshInstalledPrintersStatus");
    });
    co_return isVerifiedNow ? std::optional(Discovery::skip) : std::nullopt;
}

}
