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

    bool operator==(const QueueJob&) const = default;
};

/// Nothing when CUPS could not be asked.
[[nodiscard]] std::optional<QList<QueueJob>> queueJobs();

/// The job's number in what `lp` says when it has taken a document: "request id is Labels-12 (1 file(s))".
[[nodiscard]] std::optional<int> jobOfLp(const QString& answer);

}
