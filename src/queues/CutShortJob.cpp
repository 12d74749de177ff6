#include "queues/CutShortJob.h"

namespace corvane::CutShortRule {

Verdict verdict(const CutShortJob& job, const std::optional<SchedulerJob>& found) {
    using State = SchedulerJob::State;
    if (!found || found->isTakenBackForGood())
        return Verdict::leave;
    // CUPS counts its jobs anew after a reinstall, or with a spool that is not kept: a job that it made after this one
    // came to the engine, or of another title, is another that took its number. CUPS gives whole seconds.
    if (found->createdAt > toUnixSeconds(job.arrivedAt) || found->title != job.title)
        return Verdict::leave;
    // Its backend gives up on the engine that was killed some seconds after, and only then stops the queue.
    return found->state == State::processing ? Verdict::waitForItsBackend : Verdict::end;
}

}
