/// Asks this host's CUPS how one of its jobs stands, over IPP, as `lpstat` would. Blocks; any thread.
#pragma once

#include "demo/JobFiling.h"

namespace corvane::CupsJobs {

/// Nothing when CUPS could not be asked; a state without `state` when it does not know the job. `queue` is the job's.
[[nodiscard]] std::optional<JobFiling::JobState> state(int job, const QString& queue);

/// A queue of this host's CUPS, and those of its jobs that are printing or have completed.
struct QueueJob {
    QString queue;
    QString deviceURI;
    QList<int> jobs; // Oldest first.
    /// One of them is printing, or completed a moment ago: a label that comes to its printer otherwise is none of its
    /// jobs', but was sent straight to the printer, as by a tool of the settings window.
    bool isPrinting = false;

    bool operator==(const QueueJob&) const = default;
};

/// How long after a job completed a label of its may still be noticed: the last of them comes just before the end.
inline constexpr std::chrono::seconds lateLabel{10};

/// Nothing when CUPS could not be asked.
[[nodiscard]] std::optional<QList<QueueJob>> queueJobs();

/// The job's number in what `lp` says when it has taken a document: "request id is Labels-12 (1 file(s))".
[[nodiscard]] std::optional<int> jobOfLp(const QString& answer);

}
