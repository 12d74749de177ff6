/*
 * Removes queues through `lpadmin -x` and keeps the names of duplicates that would not go, so that
 * the inventory can hide them. Removing everything runs on a worker, then empties the installer's
 * lists and waits for a rebuild with discovery. The set of pending names is shared between threads
 * and guarded by `m_mutex`, which is held only around access to the set, never while a command
 * runs.
 */
#include "queues/QueueRemoval.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Workers.h"
#include "queues/CupsTools.h"
#include "queues/EngineHealth.h"
#include "queues/InstallerLog.h"
#include "queues/InstallerState.h"
#include "queues/ListRebuild.h"
#include "registry/PrinterLookupTable.h"

namespace corvane {

// The coroutine uses `this` after each wait, so the object must outlive it.
QCoro::Task<> QueueRemoval::removeAllVelmoraPrinters() {
    m_with.log.log("Removing all Velmora printer drivers...");
    const std::optional<int> removed = co_await onWorker([this] { return removeQueuesAndRegistry(); });
    if (!removed) {
        m_with.log.log("Failed to list the print queues — nothing was removed.");
        co_return;
    }
    m_with.state.setInstalledPrinters({});
    m_with.state.setUnsetPrinters({});
    m_with.log.log(
        compose("Done. Removed {} driver(s) and cleared lookup table. Triggering immediate re-scan...", *removed));
    co_await m_with.listRebuild.request(ListRebuild::Discovery::run);
}

// Returns before anything is changed if the listing fails. An empty listing is a success: it
// returns 0 and still clears the registry.
std::optional<int> QueueRemoval::removeQueuesAndRegistry() {
    Logger::info("EngineHealth", "Delete all & Re-install pressed — " + m_with.health.summary());
    const auto queues = m_with.tools.listQueues();
    if (!queues)
        return std::nullopt;

    int removed = 0;
    // A queue that fails to go is logged and skipped, so it does not stop the rest or count in the
    // result: of three maker's queues with one failure, 2 is returned.
    for (const CupsQueue& queue : *queues) {
        if (!queue.hasMakerIdentifier())
            continue;
        if (const CommandResult result = m_with.tools.lpadmin({"-x", queue.name}); !result.succeeded()) {
            m_with.log.log(compose("  → Failed to remove: {} (exit {})", queue.name, result.exitCode));
            continue;
        }
        m_with.log.log("  → Removed CUPS queue: " + queue.name);
        ++removed;
        // Or the fresh queue that gets this name next would be hidden and deleted.
        const std::scoped_lock lock(m_mutex);
        m_pendingDeletionQueues.remove(queue.name);
    }
    m_with.registry.clearAll();
    return removed;
}

void QueueRemoval::deleteCUPSQueue(const QString& name) {
    // So that the queue's backend lets go of the printer.
    if (m_with.tools.queueURI(name).value_or(QString()).startsWith("usb://"))
        m_with.tools.cupsdisable(name);

    const CommandResult result = m_with.tools.lpadmin({"-x", name});
    if (result.succeeded()) {
        m_with.log.log(compose("[{}] Duplicate CUPS queue deleted ✓", name));
    } else {
        const QString output = result.output.trimmed();
        m_with.log.log(compose("⚠️ [{}] lpadmin -x exited {}{} — queue persists in CUPS; hiding from app, will retry "
                               "next cycle.",
                               name, result.exitCode, output.isEmpty() ? output : ": " + output));
    }

    // Taken only now, so that readers of the pending names need not wait for the commands above.
    // Being a set, it holds a name once however often the deletion is retried.
    const std::scoped_lock lock(m_mutex);
    if (result.succeeded())
        m_pendingDeletionQueues.remove(name);
    else
        m_pendingDeletionQueues.insert(name);
}

// The copy made under the lock lets the caller go through the names while a worker changes the
// original.
QSet<QString> QueueRemoval::pendingDeletionQueues() const {
    const std::scoped_lock lock(m_mutex);
    return m_pendingDeletionQueues;
}

}
