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

    explicit PausedQueues(const Paths& paths) : m_path(paths.supportFile(fileName)) {}

    /// Before the first is paused, and again once they are enabled, with none. False when it could not be written:
    /// a crash would then leave them paused.
    bool record(const QString& serial, const QStringList& names) const;

    /// Enables the queues that an earlier window left paused, and gives their names. One that was stopped or paused
    /// since for another reason is forgotten as it is; one that could not be enabled stays for the next start.
    QStringList restoreLeftovers(CupsTools& tools) const;

    struct Enabling {
        QStringList enabled;
        QStringList left; // Those that could not be enabled: all of them when CUPS could not say which to enable.
    };

    /// Enables those of `names` that are still stopped for an upload.
    [[nodiscard]] static Enabling enableOwn(CupsTools& tools, const QStringList& names);

private:
    [[nodiscard]] QMap<QString, QStringList> load() const;
    [[nodiscard]] bool save(const QMap<QString, QStringList>& paused) const;

    QString m_path;
};

}
