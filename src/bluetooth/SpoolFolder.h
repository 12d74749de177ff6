/// The consumer's side of the Bluetooth spool folder; docs/protocols.md describes its files. A value, usable from any
/// thread. Every user may write there, so all of it goes through `SharedFiles`.
#pragma once

#include "core/Outcome.h"
#include "core/Time.h"

#include <QStringList>

#include <optional>

namespace corvane {

class SpoolFolder {
public:
    explicit SpoolFolder(QString path) : m_path(std::move(path)) {}

    void ensureDir() const;

    void touchHeartbeat(WallTime now) const;
    [[nodiscard]] bool guiIsAlive(WallTime now) const;

    /// Their ids, in the order in which they are to be claimed.
    [[nodiscard]] QStringList waitingJobs() const;
    [[nodiscard]] bool hasClaimedJob() const;

    /// When its writer finished the job, whether it is still waiting or has been claimed.
    [[nodiscard]] std::optional<WallTime> jobStartDate(const QString& id) const;

    /// Of several consumers exactly one succeeds.
    [[nodiscard]] bool claim(const QString& id) const;

    // These three are for a claimed job. An unreadable one is empty.
    [[nodiscard]] QByteArray read(const QString& id) const;
    void answer(const QString& id, const Outcome& outcome) const;
    void discard(const QString& id) const;

private:
    [[nodiscard]] QString file(const QString& name) const { return m_path + u'/' + name; }

    QString m_path;
};

}
