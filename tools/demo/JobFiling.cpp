#include "demo/JobFiling.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "queues/CupsReasons.h"

namespace corvane {

namespace {

/// In CUPS's own words, as `lpstat` shows them.
constexpr EnumName<ipp_jstate_t> stateNames[] = {
    {IPP_JSTATE_PENDING, "pending"},     {IPP_JSTATE_HELD, "held"},         {IPP_JSTATE_PROCESSING, "processing"},
    {IPP_JSTATE_STOPPED, "stopped"},     {IPP_JSTATE_CANCELED, "canceled"}, {IPP_JSTATE_ABORTED, "aborted"},
    {IPP_JSTATE_COMPLETED, "completed"},
};

/// What CUPS says of the job beside its state: the last message of its filters and backend, and its reasons in words.
QString cupsWords(const JobFiling::JobState& job, const QStringList& reasons) {
    QStringList words;
    if (!job.message.isEmpty())
        words.append(job.message);
    if (const QString told = CupsReasons::inWords(reasons); !told.isEmpty())
        words.append(told);
    return words.isEmpty() ? QString("CUPS gave no reason") : words.join("; ");
}

QString cupsWords(const JobFiling::JobState& job) {
    return cupsWords(job, job.reasons);
}

/// CUPS marks every job that it stops while it prints "processing-to-stop-point", the one that it ends itself too.
/// Beside "CUPS aborted the job" that says nothing more, and its words, which name a cancel or a hold, would be untrue.
QString abortWords(const JobFiling::JobState& job) {
    QStringList reasons = job.reasons;
    reasons.removeAll(QString("processing-to-stop-point"));
    return cupsWords(job, reasons);
}

/// Who canceled it, as far as CUPS tells. Whether its user or an administrator canceled it, CUPS gives
/// "processing-to-stop-point" for a job that had not begun and "job-canceled-by-user" for one that it was printing, so
/// neither names the one who did.
QString whoCanceled(const JobFiling::JobState& job) {
    if (job.reasons.contains(u"job-canceled-by-operator"))
        return "An administrator canceled the job.";
    if (job.reasons.contains(u"job-canceled-at-device"))
        return "The job was canceled at the printer.";
    const QString user = job.user.isEmpty() ? QString("Its user") : compose("Its user, {},", job.user);
    return compose("{} or an administrator canceled the job; CUPS does not say which.", user);
}

/// Whether any of it can have reached the printer.
QString whatReachedThePrinter(const JobFiling::JobState& job) {
    if (!job.hasBegun)
        return "Any part that had already reached the printer may have printed.";
    return *job.hasBegun ? "It had begun to print, so any part that had already reached the printer may have printed."
                         : "It had not begun to print, so nothing of it reached the printer.";
}

QString canceledWords(const JobFiling::JobState& job) {
    QString words = whoCanceled(job) + ' ' + whatReachedThePrinter(job);
    if (!job.message.isEmpty())
        words += compose(" What CUPS said of it last: {}", job.message);
    return words;
}

QString minutes(Duration duration) {
    return compose("{} min", std::chrono::duration_cast<std::chrono::minutes>(duration).count());
}

}

JobFiling::Filing JobFiling::file(const std::optional<JobState>& job, Duration waited, Duration patience) {
    if (job && !job->state)
        return {Verdict::notPrinted, "CUPS no longer knows the job, so whether it printed cannot be told."};
    if (job && *job->state == IPP_JSTATE_COMPLETED)
        return {Verdict::printed};
    if (job && *job->state == IPP_JSTATE_CANCELED)
        return {Verdict::notPrinted, canceledWords(*job)};
    if (job && *job->state >= IPP_JSTATE_CANCELED) {
        // Aborted while it was printing, only the backend's words tell what reached the printer.
        const QString unsent =
            job->hasBegun == false ? QString("; it had not begun to print, so nothing of it reached the printer") : "";
        return {Verdict::notPrinted,
                compose("CUPS {} the job: {}{}", nameIn(stateNames, *job->state), abortWords(*job), unsent)};
    }
    // Waiting for a person, not stuck: told at once, and never given up on, as CUPS prints it once it is let go.
    if (job && job->queueStopped)
        return {Verdict::held, job->queueStopped->isEmpty() ? QString("its queue is paused")
                                                            : compose("its queue is stopped: {}", *job->queueStopped)};
    if (job && *job->state == IPP_JSTATE_HELD)
        return {Verdict::held, compose("CUPS holds the job: {}", cupsWords(*job))};
    if (waited < patience)
        return {Verdict::waiting};
    if (!job)
        return {Verdict::overdue,
                compose("CUPS did not answer for {}, so whether it printed cannot be told.", minutes(waited))};
    return {Verdict::overdue, compose("The job was still {} after {}: {}. CUPS keeps it, so it may print yet.",
                                      nameIn(stateNames, *job->state), minutes(waited), cupsWords(*job))};
}

}
