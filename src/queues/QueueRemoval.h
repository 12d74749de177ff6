/// Takes queues away: all of the maker's at the user's request, or one that the inventory has found to be a duplicate.
#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <mutex>
#include <optional>

namespace corvane {

class CupsTools;
class EngineHealth;
class InstallerLog;
class InstallerState;
class ListRebuild;
class PrinterLookupTable;

class QueueRemoval {
public:
    struct Collaborators {
        InstallerState& state;
        InstallerLog& log;
        CupsTools& tools;
        PrinterLookupTable& registry;
        const EngineHealth& health;
        const ListRebuild& listRebuild;
    };

    explicit QueueRemoval(Collaborators collaborators) : m_with(collaborators) {}

    /// Forgets every printer too, and ends when a rebuild with discovery has found them again. Does nothing when the
    /// queues cannot be listed. Started on the main thread.
    QCoro::Task<> removeAllVelmoraPrinters();

    /// Either way the caller leaves the queue out of its lists: one that would not go is remembered, to be hidden and
    /// tried again. Blocks: for workers.
    void deleteCUPSQueue(const QString& name);

    [[nodiscard]] QSet<QString> pendingDeletionQueues() const;

private:
    [[nodiscard]] std::optional<int> removeQueuesAndRegistry();

    const Collaborators m_with;
    mutable std::mutex m_mutex;
    QSet<QString> m_pendingDeletionQueues;
};

}
