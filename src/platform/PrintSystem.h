/// The corners of CUPS that differ between systems; `lpadmin`, `lpstat` and their kin are the same everywhere.
/// Usable from any thread; the operations marked as blocking are bounded, and are for workers.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

#include <optional>

namespace corvane {

struct PrintFolders {
    QString vendorPPDs; // Holds "<model>-Mac-Driver.ppd".
    QString backends;
};

struct QueuePPD {
    enum class State {
        found,
        none,      // No such queue, or a queue that has no PPD (yet).
        unreadable // There may be one.
    };

    State state = State::none;
    QByteArray content;

    [[nodiscard]] bool isFound() const { return state == State::found; }
    [[nodiscard]] QString text() const { return QString::fromLatin1(content); }
};

/// The queue of a job that the scheduler has not finished, as the scheduler has it.
struct JobQueue {
    QString queue;
    QString errorPolicy; // Its `printer-error-policy`: what it does with a job whose backend failed.
};

/// A job that the scheduler has stopped and keeps, as it does one whose filters failed. It starts again only when
/// someone restarts it, and fails again.
struct StoppedJob {
    int job = 0;
    QString queue;
    QString message;     // Its `job-printer-state-message`: what the filter said last.
    QString title;       // Its `job-name`.
    QStringList reasons; // Its `job-state-reasons`: why it stopped, as the scheduler's keywords.
};

/// One of the scheduler's jobs, by what stays its own across its tries and what it is doing now.
struct SchedulerJob {
    enum class State { pending, held, processing, stopped, canceled, aborted, completed };

    QString uuid;       // Its `job-uuid`: a number that the scheduler gives again after a reinstall gets a new one.
    qint64 createdAt{}; // Its `time-at-creation`, in seconds since 1970.
    qint64 endedAt{};   // Its `time-at-completed`: when it last ended (completed, canceled, aborted), as above; zero
                        // while it never has. A restart by the user keeps it, until the job ends again.
    QString title;      // Its `job-name`, as its sender gave it.
    QString queue;      // The name of the queue that holds it.
    QString message;    // Its `job-printer-state-message`: what its backend said last, which CUPS shows beside its
                        // queue too.
    State state = State::pending;
    bool isStopping = false; // The scheduler is ending its backend: cancelled, held, paused, moved or shutting down.
    int documents = 0;       // Its `number-of-documents`: the files that it holds for the job. Zero where unknown.

    [[nodiscard]] bool isTakenBackForGood() const { return state >= State::canceled; }
};

/// What `pkill` was asked and what it said.
struct BackendRelease {
    QString pattern;  // Empty when nothing was run.
    int exitCode = 1; // 0 when a process was signalled.
    QString output;   // Trimmed.
};

class PrintSystem {
public:
    virtual ~PrintSystem() = default;

    [[nodiscard]] virtual PrintFolders folders() const = 0;

    /// The device URI of a Classic Bluetooth queue, in the form that this system's backend reads.
    [[nodiscard]] virtual QString bluetoothURI(const QString& mac) const = 0;

    /// Blocks.
    [[nodiscard]] virtual QueuePPD queuePPD(const QString& queue) const = 0;

    /// The text of a PPD for the IPP printer at `uri`, from the system's generator. Blocks.
    [[nodiscard]] virtual std::optional<QByteArray> generatePPD(const QString& uri, Duration timeout) const = 0;

    /// The print dialog's memory: objects with "PrinterID", "Network" and other members. Empty where the system keeps
    /// none. Both block.
    [[nodiscard]] virtual QJsonArray lastUsedPrinters() const = 0;
    virtual void setLastUsedPrinters(const QJsonArray& entries) = 0;

    /// Asks the CUPS USB backend of this one printer to end; none for an empty serial. Best effort, as CUPS may run
    /// it as another user. Blocks.
    virtual BackendRelease endUSBBackend(const QString& serial) = 0;

    /// The queue of the scheduler's job of this number while it is being printed; none when the scheduler has no
    /// such job, or is not printing it, or cannot be asked. Blocks.
    [[nodiscard]] virtual std::optional<JobQueue> queueOfPrintingJob(int job) const = 0;

    /// The jobs that the scheduler has stopped, of every queue; none when it cannot be asked. Blocks.
    [[nodiscard]] virtual QList<StoppedJob> stoppedJobs() const = 0;

    /// Ends a job that the scheduler keeps without printing it (one that it stopped, or that waits, or is held) as
    /// aborted, with `reason` as its message, so that whoever looks at it reads why. Whether it did. Blocks.
    [[nodiscard]] virtual bool abortKeptJob(int job, const QString& reason) = 0;

    /// Puts `message` beside a job that the scheduler has not ended, as its `job-printer-state-message`: it stays once
    /// the job has ended, unless a filter or backend says more. Whether it did. Blocks.
    [[nodiscard]] virtual bool setJobMessage(int job, const QString& message) = 0;

    /// The job's `job-name`, as its sender gave it; none when the scheduler has no such job, or cannot be asked.
    /// Blocks.
    [[nodiscard]] virtual std::optional<QString> jobTitle(int job) const = 0;

    /// The scheduler's job of this number; none when it has no such job or cannot be asked. Blocks.
    [[nodiscard]] virtual std::optional<SchedulerJob> schedulerJob(int job) const = 0;

    /// The device URI of the scheduler's queue of this name: where its jobs go. None when it has no such queue or
    /// cannot be asked. Blocks.
    [[nodiscard]] virtual std::optional<QString> queueDeviceURI(const QString& queue) const = 0;

    /// When a new job of the queue that asks for nothing else may start (its `job-hold-until-default`: "no-hold",
    /// "indefinite", a time of day…), as the scheduler keeps it. The user's own options, which `lpoptions` mixes in,
    /// do not count: they are sent with that user's jobs alone. None when the scheduler cannot be asked, or has no such
    /// queue. Blocks.
    [[nodiscard]] virtual std::optional<QString> jobHoldDefault(const QString& queue) const = 0;

    /// The lines of `ps` (id, user, command) about CUPS and the printers' drivers. Blocks.
    [[nodiscard]] virtual QStringList printingProcesses() const = 0;
};

}
