/// The eight clients of an endurance run, two for each printer: one prints through its CUPS queue with `lp`, one
/// straight to the engine's IPP port. Each runs on a thread of its own and sends its jobs one after another. While
/// they run, a watcher follows CUPS's jobs and resumes a queue that CUPS has stopped, as a user would.
#pragma once

#include "endurance/Floor.h"
#include "endurance/Jobs.h"

#include <QMap>
#include <QSet>

#include <atomic>
#include <functional>
#include <thread>

#include <cups/ipp.h>

namespace corvane::endurance {

/// What CUPS last said of each job, by its id. Polls on its own thread; any thread may ask.
class CupsWatch {
public:
    using Note = std::function<void(const QString&)>;

    /// A job that CUPS was sending at the last look.
    struct UnderWay {
        int id = 0;
        QString queue;
        QString title;
    };

    explicit CupsWatch(Note note);
    ~CupsWatch();
    Q_DISABLE_COPY_MOVE(CupsWatch)

    /// By the job's title: cupsd, killed, may give a later job the number of an earlier one.
    /// None also once a job that had not ended is no longer listed: a killed cupsd had not saved it.
    [[nodiscard]] std::optional<ipp_jstate_t> state(const QString& title) const;
    [[nodiscard]] int resumedQueues() const { return m_resumed; }
    [[nodiscard]] QList<UnderWay> underWay() const;

    /// A queue that its user has paused is theirs to resume, not the watch's.
    void setPausedByUser(const QString& queue, bool isPaused);

private:
    void poll();
    void resumeStoppedQueues();

    Note m_note;
    mutable std::mutex m_mutex;
    QMap<QString, ipp_jstate_t> m_states;
    QList<UnderWay> m_underWay;
    QSet<QString> m_pausedByUser;
    std::atomic<int> m_resumed = 0;
    std::atomic<bool> m_isEnding = false;
    std::thread m_thread;
};

/// Sends every job of `book` and returns when each client has had its last answer. A CUPS job that has not ended in
/// `patience` is left to CUPS, as kept. Returns the CUPS job id of each job, by its index, that CUPS took.
[[nodiscard]] QMap<int, int> runClients(const Floor& floor, JobBook& book, CupsWatch& watch, Duration patience);

/// After the clients: the CUPS jobs that were kept, once more, until they end or `patience` runs out.
void settleKeptJobs(JobBook& book, const QMap<int, int>& cupsIds, CupsWatch& watch, Duration patience);

[[nodiscard]] QString stateName(ipp_jstate_t state);

}
