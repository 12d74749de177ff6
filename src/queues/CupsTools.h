/// Runs CUPS's command-line tools, and any other tool whose failures belong in the installer's log. Every run is
/// bounded and blocks: call it on a worker. Usable from any thread.
#pragma once

#include "core/ProcessRunner.h"
#include "queues/QueueJobs.h"
#include "queues/QueueList.h"
#include "queues/QueueStop.h"

#include <atomic>
#include <functional>
#include <optional>

namespace corvane {

struct CommandResult {
    QString output;   // Standard output and standard error, in the order written.
    int exitCode = 0; // -1 when the tool could not be started; the signal's number when it had to be ended.

    [[nodiscard]] bool succeeded() const { return exitCode == 0; }

    /// The start of the output, for a log line.
    [[nodiscard]] QString excerpt(qsizetype length) const { return output.trimmed().left(length); }
};

using LogSink = std::function<void(const QString& message)>;

/// The command that resumes `queue` from the user's shell. A CUPS named in this process's environment (CUPS_SERVER)
/// may be none that the user's shell reaches by itself, so the command then names it.
[[nodiscard]] QString resumeCommand(const QString& queue);

class CupsTools {
public:
    static constexpr Duration defaultTimeout = 10s;

    /// Both are called on the thread that ran the tool.
    struct Reports {
        LogSink log;
        /// Gets what the user must do when CUPS refuses them, and the empty text once it no longer does.
        std::function<void(const QString& advice)> accessChanged;
    };

    CupsTools(ProcessRunner& processes, Reports reports) : m_processes(processes), m_reports(std::move(reports)) {}

    CommandResult runCommand(const QString& path, const QStringList& arguments, Duration timeout = defaultTimeout);

    CommandResult lpadmin(const QStringList& arguments);
    CommandResult lpstat(const QStringList& arguments);
    CommandResult lpoptions(const QStringList& arguments);
    CommandResult cupsenable(const QString& queue);
    /// With a reason, CUPS shows it as the queue's state message until the queue is enabled again.
    CommandResult cupsdisable(const QString& queue, const QString& reason = {});
    CommandResult cupsaccept(const QString& queue);
    /// New jobs for it are refused from now on, until `cupsaccept`, which clears the state message too. With a reason,
    /// CUPS shows it as the queue's state message.
    CommandResult cupsreject(const QString& queue, const QString& reason = {});
    /// Asks the queue to start no more jobs, but lets the one that it prints go on to its end; the queue stays enabled.
    /// Debian 12's CUPS shows it ("is holding new jobs.") yet starts the queue's jobs all the same.
    CommandResult holdNewJobs(const QString& queue);
    /// Ends `holdNewJobs`, and only that: a stopped queue stays stopped.
    CommandResult releaseNewJobs(const QString& queue);
    CommandResult cancel(const QStringList& arguments);
    /// For the jobs that come from now on. The job under way goes on, and so do those in line: the queue's PPD is left
    /// as it is, since CUPS starts its job again when that changes.
    CommandResult setJobHoldDefault(const QString& queue, const QString& value);
    /// Lets a held job, such as "Shipping-12", start in its turn.
    CommandResult releaseJob(const QString& job);

    /// Nothing when CUPS could not be asked, which is logged. That is not the same as no queues: `lpadmin -p`
    /// overwrites without asking, so nothing may be created without a list.
    [[nodiscard]] std::optional<QueueList> listQueues();
    /// The same for the output of any other listing.
    [[nodiscard]] std::optional<QString> lpstatOfAllQueues(const QStringList& arguments);

    /// Nothing when there is no such queue or no list.
    [[nodiscard]] std::optional<QString> queueURI(const QString& queue);

    /// Whether each queue is stopped, and why. Nothing when CUPS could not be asked.
    [[nodiscard]] std::optional<QueueStop::States> queueStops();
    /// The same for one queue; nothing also when there is no such queue.
    [[nodiscard]] std::optional<QueueStop::State> queueStop(const QString& queue);

    /// Those that refuse new jobs. Nothing when CUPS could not be asked.
    [[nodiscard]] std::optional<QStringList> queuesNotAccepting();

    /// The jobs of every queue that have not ended. Nothing when CUPS could not be asked.
    [[nodiscard]] std::optional<QueueJobs::Jobs> jobsNotEnded();

    /// Nothing when it is empty.
    [[nodiscard]] std::optional<QString> queueDescription(const QString& queue);

    [[nodiscard]] std::optional<QString> defaultQueue();

    /// Whether the queue holds jobs that have not ended; nothing when CUPS could not tell. A stopped queue that holds
    /// one must not be let go by itself: CUPS stops a queue on the job under way when its backend fails, keeps that
    /// job, and sends it again from its start when the queue is resumed, though part of it may have printed.
    [[nodiscard]] std::optional<bool> holdsJobs(const QString& queue);

private:
    CommandResult runOnQueue(const QString& path, const QString& queue, const QStringList& options = {});
    void noteAccess(const CommandResult& result);

    ProcessRunner& m_processes;
    const Reports m_reports;
    std::atomic<bool> m_isRefused = false;
    std::atomic<bool> m_isListingFailing = false;
};

}
