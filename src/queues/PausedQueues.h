/// The print queues that a firmware upload has paused, by printer, in a file of the user's data folder until the
/// upload enables them again. A window that is killed in the middle of an upload leaves them there, and the next
/// start enables those of them that are still stopped for the upload. Blocks; usable from any thread.
#pragma once

#include "core/Paths.h"

#include <QMap>
#include <QStringList>

namespace corvane {

class CupsTools;

class PausedQueues {
public:
    static constexpr char fileName[] = "paused-queues.json";
    /// For `Enabling::keptStopped` of a file that an earlier version left, with their names: it stopped queues under
    /// jobs that may have printed already, and CUPS put those jobs back in line.
    static constexpr char keptStoppedNotice[] =
        "⚠️ Not resumed: {} — stopped meanwhile for another reason, which CUPS shows beside it. A job that it holds may "
        "have printed already: check its labels before you resume it.";
    /// For `Enabling::keptStopped` of an upload that stopped no queue under a job on its way, with their names.
    static constexpr char stoppedByOthersNotice[] =
        "Not resumed: {} — stopped meanwhile for another reason, which CUPS shows beside it.";

    explicit PausedQueues(const Paths& paths) : m_path(paths.supportFile(fileName)) {}

    /// Before the first is paused, and again once they are enabled, with none. False when it could not be written:
    /// a crash would then leave them paused.
    bool record(const QString& serial, const QStringList& names) const;

    struct Enabling {
        QStringList enabled;
        QStringList left; // Those that could not be enabled: all of them when CUPS could not say which to enable.
        // Stopped since for another reason, or by a version that gave none: a job that CUPS put back when it stopped
        // the queue may have printed already, so they are the user's to resume.
        QStringList keptStopped;
    };

    /// Enables the queues that an earlier window left paused. One that was stopped or paused since for another reason
    /// is forgotten as it is; one that could not be enabled stays for the next start.
    Enabling restoreLeftovers(CupsTools& tools) const;

    /// Enables those of `names` that are still stopped for an upload, and lets all of them start jobs again, should
    /// the upload have held their new jobs while one was under way.
    [[nodiscard]] static Enabling enableOwn(CupsTools& tools, const QStringList& names);

private:
    [[nodiscard]] QMap<QString, QStringList> load() const;
    [[nodiscard]] bool save(const QMap<QString, QStringList>& paused) const;

    QString m_path;
};

}
