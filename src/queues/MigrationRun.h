/// Decides when queues are migrated: waits for the engine, runs `QueueMigration`, logs the outcome and has the lists
/// rebuilt. One run at a time; a second request meanwhile is dropped. It also sees to the new network queues that hold
/// their jobs for the engine: moved onto it as soon as it serves their printer, or let print through the maker's
/// driver when it has not done so in time. Main thread only.
#pragma once

#include "core/Runtime.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <optional>

namespace corvane {

class EngineHealth;
class EngineServing;
class InstallerState;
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
        const InstallerState& state; // Its queues' stops, as the last status pass read them.
    };

    MigrationRun(Runtime runtime, Collaborators collaborators) : m_runtime(runtime), m_with(collaborators) {}

    QCoro::Task<> migrateV1QueuesIfNeeded(MigrationReason reason);

    /// For every status pass: a periodic run every five minutes, counted from the first call, and on every pass while
    /// a queue holds its jobs until the engine serves its printer, whoever made it so. A queue that has held them for
    /// `holdPatience` is let print through the maker's driver, as any queue that the engine does not take.
    QCoro::Task<> migratePeriodicallyIfDue();

    /// Two minutes: the engine serves a printer within a tick or two of the registry naming it, which is seconds, and
    /// a busy machine may take several times as long.
    static constexpr Duration holdPatience = 120s;

private:
    QCoro::Task<bool> poll(int maxPauses, std::function<bool()> isReady);
    /// On a worker.
    void letGo(const QStringList& queues);
    /// Whether any queue was rebound, or would have been.
    [[nodiscard]] bool migrateAndReport(MigrationReason reason);

    const Runtime m_runtime;
    const Collaborators m_with;
    bool m_isInFlight = false;
    std::optional<SteadyTime> m_lastPeriodicMigration;
    QHash<QString, SteadyTime>
        m_heldSince; // Of the queues that hold their jobs for the engine, when this first saw it.
};

}
