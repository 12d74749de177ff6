/*
 * Takes a request through a row of waits to one blocking pass on a worker, and asks for a list
 * rebuild when that pass reports a rebound queue. The periodic entry point keeps its own count,
 * times how long each queue has held its jobs, and ends in the same kind of request. The members
 * that change are touched between awaits on the main thread, so they have no lock. They live in
 * memory only, so the times start anew with the application.
 */
#include "queues/MigrationRun.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Logger.h"
#include "core/Workers.h"
#include "queues/EngineHealth.h"
#include "queues/EngineServing.h"
#include "queues/InstallerState.h"
#include "queues/ListRebuild.h"
#include "queues/PageSizeDefaults.h"
#include "queues/QueueMigration.h"
#include "queues/QueueStop.h"

#include <QScopeGuard>

namespace corvane {

namespace {

constexpr char dryRunKey[] = "VelmoraV2DisableQueueMigration";
constexpr Duration pauseLength = 1s;
constexpr Duration freshHealthAge = 15s;
constexpr Duration periodicInterval = 300s;

constexpr EnumName<MigrationReason> reasonNames[] = {{MigrationReason::launch, "launch"},
                                                     {MigrationReason::afterFullRefresh, "after full refresh"},
                                                     {MigrationReason::periodic, "periodic"}};

/// The most pauses spent waiting for each sign of the engine.
struct Patience {
    int port = 0;
    int healthFile = 0;
    int servedPrinters = 10;
};

constexpr Patience launchPatience{.port = 15, .healthFile = 15, .servedPrinters = 40};

/// Whatever made them so: the scan, the network set-up, a printer that moved, a queue made again, an earlier run of
/// the application.
QStringList heldForEngine(const QList<InstalledPrinter>& printers) {
    QStringList held;
    for (const InstalledPrinter& printer : printers) {
        if (!printer.name.isEmpty() && printer.stopReason == QueueStop::awaitingEngine)
            held.append(printer.name);
    }
    return held;
}

}

QCoro::Task<> MigrationRun::migrateV1QueuesIfNeeded(MigrationReason reason) {
    // Tested before the guard exists, so that a dropped request does not clear the flag of the run
    // under way. The guard then clears it on every way out, including the early return when the
    // engine does not answer.
    if (std::exchange(m_isInFlight, true))
        co_return;
    const auto land = qScopeGuard([this] { m_isInFlight = false; });
    const Patience patience = reason == MigrationReason::launch ? launchPatience : Patience();

    if (!co_await poll(patience.port, [this] { return m_with.engine.isAnswering(); })) {
        const QString name = nameIn(reasonNames, reason);
        Logger::warn("Migration", compose("Engine not answering on :6311 — V1 queues left as-is ({}).", name));
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        co_await onWorker([this, name] { m_with.health.logForSupport(compose("migration ({}) skipped", name)); });
        co_return;
    }
    if (reason == MigrationReason::launch) {
        // A missing health file takes the age of 15 s, which is not below the limit, and so counts
        // as stale. The outcome is not used: after the last pause the summary is logged and the
        // run goes on.
        co_await poll(patience.healthFile,
                      [this] { return m_with.health.healthFileAge().value_or(freshHealthAge) < freshHealthAge; });
        co_await onWorker([this] { Logger::info("EngineHealth", "launch — " + m_with.health.summary()); });
    }
    // Running out of pauses does not end the run here: migrateAndReport reads the keys anew and
    // goes on with what it finds, even none.
    co_await poll(patience.servedPrinters, [this] { return !m_with.engine.servingKeys().isEmpty(); });

    if (co_await onWorker([this, reason] { return migrateAndReport(reason); }))
        co_await m_with.listRebuild.request(ListRebuild::Discovery::skip);
}

QCoro::Task<> MigrationRun::migratePeriodicallyIfDue() {
    const SteadyTime now = m_runtime.clock.steadyNow();
    // The first call only starts the count. Called first at 0 s, with no queue holding jobs, the
    // run comes at the first pass from 300 s on.
    if (!m_lastPeriodicMigration)
        m_lastPeriodicMigration = now;

    const QStringList held = heldForEngine(m_with.state.installedPrinters());
    // A queue that is no longer held loses its start time, so that a later hold gets the full
    // holdPatience again.
    m_heldSince.removeIf([&](const auto& queue) { return !held.contains(queue.key()); });
    QStringList overdue;
    for (const QString& queue : held) {
        if (!m_heldSince.contains(queue))
            m_heldSince.insert(queue, now);
        if (now - m_heldSince.value(queue) >= holdPatience)
            overdue.append(queue);
    }
    if (!overdue.isEmpty()) {
        // Rather a queue that prints past the engine than one that keeps its jobs with no one to let them go.
        co_await onWorker([this, overdue] { letGo(overdue); });
        // Forgotten whether or not the release worked. If a later pass still finds the queue held,
        // it is timed from then, and the release is tried again after another 120 s.
        for (const QString& queue : std::as_const(overdue))
            m_heldSince.remove(queue);
    }
    // The engine serves a printer within a tick or two of the registry naming it; its jobs should not wait minutes.
    if (now - *m_lastPeriodicMigration < periodicInterval && m_heldSince.isEmpty())
        co_return;
    // Set before the run, so a request that is dropped because another run is in flight uses up
    // this turn too.
    m_lastPeriodicMigration = now;
    co_await migrateV1QueuesIfNeeded(MigrationReason::periodic);
}

void MigrationRun::letGo(const QStringList& queues) {
    for (const QString& queue : queues) {
        if (m_with.migration.releaseHeld(queue))
            Logger::warn("Migration", compose("{} held its jobs for {} s, and the print engine has not taken it over: "
                                              "it prints through the maker's driver now, and is moved onto the "
                                              "engine at a later pass once the engine serves its printer.",
                                              queue, wholeSeconds(holdPatience)));
    }
}

QCoro::Task<bool> MigrationRun::poll(int maxPauses, std::function<bool()> isReady) {
    // With 15 pauses there are up to 16 looks; with 0 there is still one. The condition runs on a
    // worker each time, so it must be fit to be called off the main thread.
    for (int pauses = 0; !co_await onWorker(isReady); ++pauses) {
        if (pauses == maxPauses)
            co_return false;
        co_await m_runtime.clock.delay(pauseLength);
    }
    co_return true;
}

bool MigrationRun::migrateAndReport(MigrationReason reason) {
    const bool isDryRun = m_runtime.defaults.value(dryRunKey).toBool();
    const QueueMigration::Result result = m_with.migration.migrate(
        m_with.engine.servingKeys(), isDryRun ? QueueMigration::Mode::dryRun : QueueMigration::Mode::live);
    m_with.pageSizes.fixAllEngineQueueDefaults();

    // Periodic runs can follow each other at every pass while a queue is held, so skips alone get
    // no line there.
    const bool reportsSkips = reason != MigrationReason::periodic;
    if (!result.rebound.isEmpty() || !result.failed.isEmpty() || (reportsSkips && !result.skipped.isEmpty()))
        Logger::info("Migration", compose("{} ({}) rebound={} skipped={} failed={}", isDryRun ? "DRY RUN" : "LIVE",
                                          nameIn(reasonNames, reason), quotedList(result.rebound),
                                          quotedList(result.skipped), quotedList(result.failed)));
    return !result.rebound.isEmpty();
}

}
