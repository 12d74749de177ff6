/// Decides when queues are migrated: waits for the engine, runs `QueueMigration`, logs the outcome and has the lists
/// rebuilt. One run at a time; a second request meanwhile is dropped. Main thread only.
#pragma once

#include "core/Runtime.h"

#include <QCoroTask>

#include <atomic>
#include <functional>
#include <optional>

namespace corvane {

class EngineHealth;
class EngineServing;
class ListRebuild;
class PageSizeDefaults;
class QueueMigration;

/// At launch the engine has only just been started, so that run waits for it and the others do not.
enum class MigrationReason { launch, afterFullRefresh, periodic };

class MigrationRun {
public:
    struct Collaborators {
        const EngineServing& engine;
        const EngineHealth& health;
        QueueMigration& migration;
        PageSizeDefaults& pageSizes;
        const ListRebuild& listRebuild;
    };

    MigrationRun(Runtime runtime, Collaborators collaborators) : m_runtime(runtime), m_with(collaborators) {}

    QCoro::Task<> migrateV1QueuesIfNeeded(MigrationReason reason);

    /// For every status pass: a periodic run every five minutes, counted from the first call, and on every pass while
    /// a new queue holds its jobs until the engine serves its printer.
    QCoro::Task<> migratePeriodicallyIfDue();

private:
    QCoro::Task<bool> poll(int maxPauses, std::function<bool()> isReady);
    /// Whether any queue was rebound, or would have been.
    [[nodiscard]] bool migrateAndReport(MigrationReason reason);

    const Runtime m_runtime;
    const Collaborators m_with;
    bool m_isInFlight = false;
    std::atomic_bool m_isHoldingForEngine = false; // Set by the run on its worker.
    std::optional<SteadyTime> m_lastPeriodicMigration;
};

}
