/// A job of this computer's CUPS that an engine was sending when it was killed. CUPS's ipp backend had the beginning of
/// the engine's answer, so it stopped the job's queue and kept the job, to send it again whole once someone resumes the
/// queue; some of its labels may have come out. The next engine ends that job as aborted, with the advice to check its
/// labels beside it, and lets the queue go on when it was CUPS that stopped it on that job. The rule is pure; the
/// engine's queue keeper does what it says.
#pragma once

#include "core/Time.h"
#include "platform/PrintSystem.h"

#include <QString>

namespace corvane {

struct CutShortJob {
    int cupsJob = 0;
    QString title;      // As CUPS's backend named it to the engine, after "<number> - ".
    WallTime arrivedAt; // At the engine that was sending it.
    QString reason;     // What CUPS is to show beside it.
};

/// What became of it.
enum class CutShortEnd {
    ended,
    stillSent,    // Its backend has not yet given up on the engine that was killed: it is still CUPS's job under way.
    nothingToEnd, // CUPS has ended it, or has no such job, or that number is another job's now.
    notEnded,     // CUPS would not end it.
};

namespace CutShortRule {

enum class Verdict {
    end,
    waitForItsBackend, // Still under way at CUPS.
    leave,             // Ended, or gone, or another job's number now.
};

/// From CUPS's job of that number as CUPS has it now; none when CUPS has no such job.
[[nodiscard]] Verdict verdict(const CutShortJob& job, const std::optional<SchedulerJob>& found);

}

}
