/// The print queues that a firmware upload has paused, by printer, in a file of the user's data folder until the
/// upload enables them again. A window that is killed in the middle of an upload leaves them there, and the next
/// start enables them. Blocks; usable from any thread.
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

    /// Enables every queue that an earlier window left paused, and forgets them all. Gives their names.
    QStringList restoreLeftovers(CupsTools& tools) const;

private:
    [[nodiscard]] QMap<QString, QStringList> load() const;
    [[nodiscard]] bool save(const QMap<QString, QStringList>& paused) const;

    QString m_path;
};

}
