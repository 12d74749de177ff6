/// Where a document that was dropped into a queue's folder goes once CUPS has its job: into "printed" only when CUPS
/// says that the job completed, into "not printed" with CUPS's reason when it ended otherwise or took too long, and
/// nowhere while it is on its way or held. Pure, so any thread.
#pragma once

#include "core/Time.h"

#include <QStringList>

#include <optional>

#include <cups/ipp.h>

namespace corvane::JobFiling {

/// A job as CUPS tells it.
struct JobState {
    std::optional<ipp_jstate_t> state; // None when CUPS does not know the job.
    QStringList reasons;               // `job-state-reasons`
    QString message;                   // `job-printer-state-message`: what the filter or backend said last.
    /// Why its queue is stopped, in CUPS's words; none while the queue runs, and empty when it was paused without a
    /// reason. CUPS does not say it of the job.
    std::optional<QString> queueStopped;
    QString user; // `job-originating-user-name`: who sent it.
    /// Whether CUPS had begun to print it (`time-at-processing`); none when CUPS did not say. A job that never began
    /// sent nothing to the printer.
    std::optional<bool> hasBegun;
};

enum class Verdict {
    waiting,
    held,    // Until someone releases the job or resumes its queue: it stays where it was dropped.
    overdue, // Not ended after the patience: told as not printed, and still followed, as it may print yet.
    printed,
    notPrinted, // It has ended so.
};

struct Filing {
    Verdict verdict = Verdict::waiting;
    QString reason; // Why, in CUPS's words: for "held", "overdue" and "not printed".
};

/// `job` is nothing when CUPS could not be asked this time. A job that has neither ended nor been held after
/// `patience` is overdue, with the state that it waits in: it is never taken for printed.
[[nodiscard]] Filing file(const std::optional<JobState>& job, Duration waited, Duration patience);

}
