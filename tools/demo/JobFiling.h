/// Where a document that was dropped into a queue's folder goes once CUPS has its job: into "printed" only when CUPS
/// says that the job completed, into "not printed" with CUPS's reason when it ended otherwise or waited too long, and
/// nowhere while it is on its way. Pure, so any thread.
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
};

enum class Verdict { waiting, printed, notPrinted };

struct Filing {
    Verdict verdict = Verdict::waiting;
    QString reason; // For "not printed": why, in CUPS's words.
};

/// `job` is nothing when CUPS could not be asked this time. A job that has not ended after `patience` is reported as
/// not printed, with the state that it waits in: it is never taken for printed.
[[nodiscard]] Filing file(const std::optional<JobState>& job, Duration waited, Duration patience);

}
