/// Moves queues that print through the maker's driver onto the print engine, under their own names. A queue is touched
/// only once its old URI and PPD are saved, and gets them back at once when the change does not take.
/// Blocks: for workers, on any thread.
#pragma once

#include "core/Paths.h"

#include <QSet>
#include <QStringList>

#include <optional>

namespace corvane {

class EngineServing;
class PrinterLookupTable;
class PrintSystem;
struct QueueCore;

class QueueMigration {
public:
    struct Collaborators {
        const Paths& paths;
        QueueCore& cups;
        const PrintSystem& printSystem;
        const PrinterLookupTable& registry;
        const EngineServing& engine;
    };

    /// A dry run saves the rollback copies and changes no queue.
    enum class Mode { live, dryRun };

    struct Result {
        QStringList rebound;
        QStringList skipped;
        QStringList failed;
    };

    explicit QueueMigration(Collaborators collaborators) : m_with(collaborators) {}

    /// `serving` holds the engine's queue keys.
    Result migrate(const QSet<QString>& serving, Mode mode);

    /// Lets a new queue that holds its jobs for the engine print through the maker's driver, while it still shows
    /// that hold and not another. Whether it prints now.
    [[nodiscard]] bool releaseHeld(const QString& queue);

    /// Has the drivers of one printer's engine queues rebuilt, so that their paper lists follow its label sizes.
    /// Gives the queues for which that failed; nothing when the queues could not even be listed.
    [[nodiscard]] std::optional<QStringList> refreshEngineQueues(const QString& serial);

private:
    struct V1Queue;

    [[nodiscard]] QList<V1Queue> discoverV1Queues();
    [[nodiscard]] QString rollbackFile(const V1Queue& queue, const char* extension) const;
    [[nodiscard]] bool rememberRollback(const V1Queue& queue) const;
    [[nodiscard]] bool rebind(const V1Queue& queue, const QString& newURI);
    [[nodiscard]] bool restore(const V1Queue& queue);

    const Collaborators m_with;
};

}
