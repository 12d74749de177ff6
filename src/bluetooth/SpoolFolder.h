/// The consumer's side of the Bluetooth spool folder; docs/protocols.md describes its files. A value, usable from any
/// thread. Every user may write there, so all of it goes through `SharedFiles`.
#pragma once

#include "core/Outcome.h"
#include "core/SharedFiles.h"
#include "core/Time.h"
#include "core/UniqueFd.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace corvane {

/// A job that this process has claimed. Its lock on the job's file tells other consumers that the job's consumer is
/// alive, and the kernel lets go of it when the process ends, however it ends. Keep it until the job is answered or
/// discarded.
class SpoolClaim {
public:
    SpoolClaim(QString id, UniqueFd lock) : m_id(std::move(id)), m_lock(std::move(lock)) {}
    SpoolClaim(SpoolClaim&&) noexcept = default;
    SpoolClaim& operator=(SpoolClaim&&) = delete;
    ~SpoolClaim();

    [[nodiscard]] const QString& id() const { return m_id; }

private:
    QString m_id;
    UniqueFd m_lock;
};

class SpoolFolder {
public:
    explicit SpoolFolder(QString path) : m_path(std::move(path)) {}

    void ensureDir() const;

    void touchHeartbeat(WallTime now) const;
    [[nodiscard]] bool guiIsAlive(WallTime now) const;

    /// Their ids, in the order in which they are to be claimed.
    [[nodiscard]] QStringList waitingJobs() const;
    /// Whether a consumer that is alive has claimed a job.
    [[nodiscard]] bool hasClaimedJob() const;

    /// When its writer finished the job, whether it is still waiting or has been claimed.
    [[nodiscard]] std::optional<WallTime> jobStartDate(const QString& id) const;

    /// The printer's address in a job that waits, or in one that is claimed; empty when it cannot be read.
    [[nodiscard]] QString waitingJobMac(const QString& id) const;
    [[nodiscard]] QString claimedJobMac(const QString& id) const;

    /// Of several consumers exactly one succeeds.
    [[nodiscard]] std::optional<SpoolClaim> claim(const QString& id) const;

    /// Claims again, in the order of their names, the jobs whose consumer stopped before it answered them. One that
    /// was answered all the same only loses its claimed file.
    [[nodiscard]] std::vector<SpoolClaim> claimOrphans() const;

    /// Just before a claimed job is sent. One whose consumer stops after this is not sent again: its label may have
    /// come out.
    void markSending(const QString& id, WallTime now) const;
    [[nodiscard]] bool wasBeingSent(const QString& id) const;

    /// Removes the answers written before `cutoff`, which no writer collects any more, and the marks of jobs whose
    /// claims are gone (a consumer killed as it discarded one, or a send that outlasted its job's answer).
    void removeAnswersWrittenBefore(WallTime cutoff) const;

    // These three are for a claimed job. Discarding it removes its marks too.
    /// No further than a job may be long.
    [[nodiscard]] SharedFiles::BoundedRead read(const QString& id) const;
    void answer(const QString& id, const Outcome& outcome) const;
    void discard(const QString& id) const;

private:
    [[nodiscard]] QString file(const QString& name) const { return m_path + u'/' + name; }

    QString m_path;
};

}
