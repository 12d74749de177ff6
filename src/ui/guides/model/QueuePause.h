/// Keeps print jobs away from one printer while it takes new firmware and restarts: those of its CUPS queues that take
/// jobs are stopped with the upload's own reason, and a hold tells the engine, the relay and the Bluetooth spool of
/// every process to keep what they have for it. A queue is stopped only once nothing of its job may be on its way to
/// the printer, since CUPS prints a job that it stopped again from its start, and its backend sends all of it all the
/// same. CUPS may start a job at any moment between a look at a queue and its stop, so new jobs come held first, and a
/// queue that then shows no job under way and none in line is stopped while it refuses new jobs for a moment, against
/// one that comes unheld all the same. Only what it stopped is enabled again, and only the jobs that came held
/// meanwhile are released.
/// Every operation blocks, so call it on a worker; usable from any thread. Nothing is disabled or held again once
/// `restore` has run.
#pragma once

#include "link/FirmwareHold.h"
#include "queues/PausedQueues.h"
#include "queues/QueueJobs.h"
#include "queues/QueueList.h"
#include "queues/QueueStop.h"

#include <QSet>

#include <mutex>

namespace corvane {

class CupsTools;
class PrintSystem;

class QueuePause {
public:
    using Printer = FirmwareHold::Printer;

    struct Paused {
        QStringList names;     // Those that it stopped, or tried to, and enables again.
        QStringList notPaused; // Those that CUPS would not disable, or whose state it would not tell.
        QStringList waiting;   // Those whose job under way it lets end first: `stopWhereSafe` stops them.
        bool isHeld = false;   // Whether the hold could be written.
        bool isTaken = false;  // Another upload holds the printer: nothing was paused, and nothing may be sent.
    };

    QueuePause(CupsTools& tools, const PrintSystem& printSystem, const Paths& paths, Printer printer)
        : m_tools(tools),
          m_printSystem(printSystem),
          m_record(paths),
          m_hold(paths, printer),
          m_printer(std::move(printer)) {
        m_printer.ipAddress = m_printer.ipAddress.trimmed();
    }

    /// Holds the printer, disables its queues on every road that take jobs now, and gives their names. One that the
    /// system added by itself is deleted instead. The names are on disk before the first is disabled, for the next
    /// start to enable them should this process die before `restore`. When another upload holds the printer, nothing is
    /// touched, now or later.
    ///
    /// A queue is never stopped under a job that may be on its way to the printer, for CUPS would put that job back
    /// in line and print it again: such a queue is stopped once it has printed that job and those in line behind it
    /// (`waiting`).
    Paused pause(WallTime now);

    /// Stops those of them that can be stopped now, puts back the upload's reason where CUPS cleared it when it ended
    /// the backend of a job that only waited at the hold, and gives the names of those whose job may still be under
    /// way or in line. The upload calls it until it gives none, and the keeper after that.
    QStringList stopWhereSafe();

    /// The jobs of those queues that CUPS has not ended and may still print, as "job 12 “Order 5512” of Shipping".
    [[nodiscard]] QStringList jobsOf(const QStringList& queues) const;

    /// Of the hold, for the sender of the image.
    [[nodiscard]] const QString& holdOwner() const { return m_hold.owner(); }

    /// Disables those that were enabled meanwhile, as `stopWhereSafe` does: the system enables a queue when its printer
    /// comes back on the bus.
    void keepPaused() { std::ignore = stopWhereSafe(); }

    /// Once a second, apart from `keepPaused`, whose tools may take a while: a hold that is not renewed expires.
    void renewHold(WallTime now);

    /// Lets go of the printer, then enables those that are still stopped for the upload, once, and releases the jobs
    /// that came held meanwhile. Those that could not be enabled stay on disk for the next start.
    PausedQueues::Enabling restore();

private:
    [[nodiscard]] bool isOverUSB(const CupsQueue& queue) const;
    [[nodiscard]] bool isOverNetworkOrEngine(const CupsQueue& queue) const;
    [[nodiscard]] bool isOverBluetooth(const CupsQueue& queue) const;
    [[nodiscard]] bool isSerial(const std::optional<QString>& serial) const;
    enum class Step {
        settled,
        waiting,
        failed,
        idle // Showed no job that CUPS may start: `stopRefusingNewJobs` stops it.
    };
    /// Under `m_mutex`: new jobs for them come held from now on.
    void holdNewJobs(const QStringList& names);
    /// Of one that it paused, under `m_mutex`, from a look at the jobs and then at the queues: `waiting` while a job
    /// may still be under way, or start.
    Step stopWhereSafe(const QString& name, const QueueStop::State& stop, const std::optional<QueueJobs::Jobs>& jobs);
    struct Pass {
        QStringList waiting;
        QStringList failed; // CUPS would not disable them.
    };
    /// All that it paused, under `m_mutex`.
    Pass stopAllWhereSafe();
    /// Under `m_mutex`, with the upload's reason.
    Step disable(const QString& name);
    /// Under `m_mutex`: stops those that still show none once they refuse new jobs, and lets them take jobs again.
    Pass stopRefusingNewJobs(const QStringList& idle);

    CupsTools& m_tools;
    const PrintSystem& m_printSystem;
    const PausedQueues m_record;
    const FirmwareHold m_hold;
    Printer m_printer;
    std::mutex m_mutex;
    QStringList m_paused;
    QStringList m_waiting;
    QStringList m_engineQueues;
    PausedQueues::NewJobsHeld m_newJobsHeld;
    QHash<QString, QString> m_waitingAtHold; // By queue, the job that was seen waiting at the hold.
    QSet<QString> m_stoppedUnderWaitingJob;  // Whose reason CUPS clears as it ends the job's backend.
    bool m_isOver = false;
    bool m_wasTaken = false;
    std::mutex m_holdMutex;
    bool m_isHoldLifted = false;
};

}
