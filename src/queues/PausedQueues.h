/// The print queues that a firmware upload has paused, by printer, in a file of the user's data folder until the
/// upload enables them again. A window that is killed in the middle of an upload leaves them there, and the next
/// start enables those of them that are still stopped for the upload. Blocks; usable from any thread.
#pragma once

#include "core/Paths.h"

#include <QHash>
#include <QMap>
#include <QStringList>

namespace corvane {

class CupsTools;

/// What an upload did to keep CUPS from starting new jobs on its queues while it stopped them.
struct NewJobsHeld {
    QHash<QString, QString> previousDefaults; // By queue, its default hold before new jobs came held.
    int lastJobBefore = 0;                    // Of those held on these queues, the later ones came held.
    QStringList refusing;                     // Those that refuse new jobs for the moment of their stop.

    bool operator==(const NewJobsHeld&) const = default;
};

class PausedQueues {
public:
    using NewJobsHeld = corvane::NewJobsHeld;

    static constexpr char fileName[] = "paused-queues.json";
    /// For `Enabling::keptStopped`, with their names: CUPS stops a queue by itself when a job's send fails, and keeps
    /// that job to send it again from its start; an earlier version stopped queues under jobs too.
    static constexpr char keptStoppedNotice[] =
        "⚠️ Not resumed: {} — stopped meanwhile for another reason, which CUPS shows beside it. A job that it holds may "
        "have printed already: check its labels before you resume it.";

    /// For `Enabling::left`, with their names: the next start tries again.
    static constexpr char notRestoredNotice[] =
        "⚠️ Failed to restore queue(s): {} — check their labels before you resume them.";

    explicit PausedQueues(const Paths& paths) : m_path(paths.supportFile(fileName)) {}

    /// Before the first is paused, again before new jobs come held, and once they are enabled, with none. False when
    /// it could not be written: a crash would then leave them paused.
    bool record(const QString& serial, const QStringList& names, const NewJobsHeld& held = {}) const;

    struct Enabling {
        QStringList enabled;
        QStringList left; // Those that could not be enabled: all of them when CUPS could not say which to enable.
        // Stopped since for another reason, or by a version that gave none: a job that CUPS put back when it stopped
        // the queue may have printed already, so they are the user's to resume.
        QStringList keptStopped;
    };

    /// Enables the queues that an earlier window left paused, gives back their default holds and releases the jobs
    /// that came held. One that was stopped or paused since for another reason is forgotten as it is; one that could
    /// not be enabled stays for the next start.
    Enabling restoreLeftovers(CupsTools& tools) const;

    /// Enables those of `names` that are still stopped for an upload, gives back each queue's default hold, and
    /// releases the jobs that came held meanwhile, on every queue of `held`: one that stays stopped prints them once
    /// its owner resumes it. An earlier version asked its queues to hold new jobs, which ends for all of them.
    [[nodiscard]] static Enabling enableOwn(CupsTools& tools, const QStringList& names, const NewJobsHeld& held);

private:
    struct Entry {
        QStringList names;
        NewJobsHeld held;
    };
    [[nodiscard]] QMap<QString, Entry> load() const; // By serial.
    [[nodiscard]] bool save(const QMap<QString, Entry>& paused) const;

    QString m_path;
};

}
