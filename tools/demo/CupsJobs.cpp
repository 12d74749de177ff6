/*
 * Asks the local CUPS over IPP about one job, or about all queues and their jobs, and turns the
 * attributes of its answers into plain values. Every request goes through `ask`, whose result has
 * two levels: callers test the optional first, for whether CUPS answered, and then the pointer,
 * for whether it knew the object. `state` makes a second request about the queue when the job has
 * not ended, and `queueJobs` joins two answers by queue name. Nothing is kept from one call to the
 * next.
 */
#include "demo/CupsJobs.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "queues/CupsReasons.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <utility>

#include <cups/cups.h>

namespace corvane {

namespace {

using Answer = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

/// Nothing when CUPS could not be asked or refused; an empty answer when it does not know what was asked about.
std::optional<Answer> ask(ipp_op_t operation, const char* uriName, const QString& uri,
                          std::initializer_list<const char*> wanted, const char* whichJobs = nullptr) {
    // The request needs no owner here, as cupsDoRequest frees it whether it succeeds or not.
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, uriName, nullptr, uri.toUtf8().constData());
    if (whichJobs)
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, whichJobs);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", static_cast<int>(wanted.size()),
                  nullptr, wanted.begin());
    Answer answer(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
    // Tested before the general check below, which would take this status for a refusal. A job
    // that CUPS has forgotten thus differs from a CUPS that cannot be reached.
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND)
        return Answer(nullptr, &ippDelete);
    // The statuses up to this one are all successes, among them the one for an answer that ignored
    // a requested attribute.
    if (!answer || ippGetStatusCode(answer.get()) > IPP_STATUS_OK_CONFLICTING)
        return std::nullopt;
    return answer;
}

// A missing attribute counts no values, so it gives an empty list.
QStringList keywords(ipp_t* answer, const char* name) {
    QStringList words;
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_KEYWORD);
    for (int index = 0; index < ippGetCount(attribute); ++index)
        words.append(QString::fromUtf8(ippGetString(attribute, index, nullptr)));
    return words;
}

// A missing attribute and a blank message both come out empty, and `whyStopped` treats them alike.
QString text(ipp_t* answer, const char* name) {
    ipp_attribute_t* attribute = ippFindAttribute(answer, name, IPP_TAG_TEXT);
    return attribute ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)).trimmed() : QString();
}

QString name(ipp_t* answer, const char* attribute) {
    ipp_attribute_t* found = ippFindAttribute(answer, attribute, IPP_TAG_NAME);
    return found ? QString::fromUtf8(ippGetString(found, 0, nullptr)) : QString();
}

/// Why the queue is stopped: its message, else its reasons; empty when it was paused without a reason, for which CUPS
/// gives the message "Paused". Nothing when it runs or cannot be told.
std::optional<QString> whyStopped(const QString& queue) {
    const auto answer = ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", compose("ipp://localhost/printers/{}", queue),
                            {"printer-state", "printer-state-message", "printer-state-reasons"});
    // No answer, an unknown queue and an answer without a state all leave this null, and so all
    // count as "cannot be told".
    ipp_attribute_t* state =
        answer && *answer ? ippFindAttribute(answer->get(), "printer-state", IPP_TAG_ENUM) : nullptr;
    if (!state || ippGetInteger(state, 0) != IPP_PSTATE_STOPPED)
        return std::nullopt;
    const QString message = text(answer->get(), "printer-state-message");
    const QStringList reasons = keywords(answer->get(), "printer-state-reasons");
    const bool isOnlyPaused =
        std::ranges::all_of(reasons, [](const QString& reason) { return reason == "paused" || reason == "none"; });
    // The message "Paused" with the one reason "paused" gives the empty string. So does an empty
    // message without any reasons, since `all_of` holds for an empty list.
    if ((message.isEmpty() || message == "Paused") && isOnlyPaused)
        return QString();
    const QString words = CupsReasons::inWords(reasons);
    // CUPS's own message goes first, then the reasons in words. The fixed text comes last, so that
    // this line never returns the empty string, which means a plain pause.
    return !message.isEmpty() ? message : words.isEmpty() ? QString("CUPS gave no reason") : words;
}

}

std::optional<JobFiling::JobState> CupsJobs::state(int job, const QString& queue) {
    const auto answer = ask(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", compose("ipp://localhost/jobs/{}", job),
                            {"job-state", "job-state-reasons", "job-printer-state-message", "job-originating-user-name",
                             "time-at-processing"});
    if (!answer)
        return std::nullopt;
    // CUPS answered but does not know the job. The caller gets a state object without a state,
    // which is not the same as nothing.
    if (!*answer)
        return JobFiling::JobState{};
    ipp_attribute_t* state = ippFindAttribute(answer->get(), "job-state", IPP_TAG_ENUM);
    if (!state)
        return std::nullopt; // An answer without a state is no answer.
    JobFiling::JobState found{.state = static_cast<ipp_jstate_t>(ippGetInteger(state, 0)),
                              .reasons = keywords(answer->get(), "job-state-reasons"),
                              .message = text(answer->get(), "job-printer-state-message")};
    found.user = name(answer->get(), "job-originating-user-name");
    // CUPS gives no value until it begins to print the job.
    if (ipp_attribute_t* begun = ippFindAttribute(answer->get(), "time-at-processing", IPP_TAG_ZERO))
        found.hasBegun = ippGetValueTag(begun) == IPP_TAG_INTEGER && ippGetInteger(begun, 0) > 0;
    // Pending, held, processing and stopped jobs have lower numbers than cancelled, aborted and
    // completed ones. Only a job that may still print is worth the second request.
    if (*found.state < IPP_JSTATE_CANCELED)
        found.queueStopped = whyStopped(queue);
    return found;
}

std::optional<QList<CupsJobs::QueueJob>> CupsJobs::queueJobs() {
    const auto printers =
        ask(IPP_OP_CUPS_GET_PRINTERS, "printer-uri", "ipp://localhost/", {"printer-name", "device-uri"});
    // Without "all", CUPS lists just the jobs that have not ended, and the completed ones would be
    // missing.
    const auto jobs = ask(IPP_OP_GET_JOBS, "printer-uri", "ipp://localhost/",
                          {"job-id", "job-state", "job-printer-uri", "time-at-completed"}, "all");
    // Empty answers pass: without printers the result is an empty list, and without jobs each
    // queue has none.
    if (!printers || !jobs)
        return std::nullopt;

    // Each answer lists its objects one after the other, their attributes apart by a separator without a name.
    QList<QueueJob> queues;
    // A device URI is given to the queue named last before it, so within each printer the name has
    // to come first.
    for (ipp_attribute_t* attribute = *printers ? ippFirstAttribute(printers->get()) : nullptr; attribute;
         attribute = ippNextAttribute(printers->get())) {
        const char* name = ippGetName(attribute);
        const QString value = name ? QString::fromUtf8(ippGetString(attribute, 0, nullptr)) : QString();
        if (name && strcmp(name, "printer-name") == 0)
            queues.append({.queue = value});
        else if (name && strcmp(name, "device-uri") == 0 && !queues.isEmpty())
            queues.last().deviceURI = value;
    }

    struct Job {
        int id = 0;
        int state = 0;
        QString queue;
        qint64 completedAt = 0; // In seconds since the epoch, as CUPS keeps it.
    };
    QList<Job> found;
    // True at the start, so that the first attribute of the first job opens an entry.
    bool isNextJob = true;
    for (ipp_attribute_t* attribute = *jobs ? ippFirstAttribute(jobs->get()) : nullptr; attribute;
         attribute = ippNextAttribute(jobs->get())) {
        const char* name = ippGetName(attribute);
        // Besides the separators, this skips the attributes of other groups, such as those that
        // open the answer. Whichever comes, the next job attribute belongs to a new job.
        if (!name || ippGetGroupTag(attribute) != IPP_TAG_JOB) {
            isNextJob = true;
            continue;
        }
        // Reads the flag and clears it in one step: a job's first attribute appends the entry, and
        // the rest fill it. `found.last()` below therefore has an entry to refer to.
        if (std::exchange(isNextJob, false))
            found.append(Job{});
        // The queue is the last part of the job's printer URI, so a path "/printers/Labels" gives
        // "Labels". A job that has not ended has no integer as its completion time, and keeps 0.
        if (strcmp(name, "job-id") == 0)
            found.last().id = ippGetInteger(attribute, 0);
        else if (strcmp(name, "job-state") == 0)
            found.last().state = ippGetInteger(attribute, 0);
        else if (strcmp(name, "job-printer-uri") == 0)
            found.last().queue = QString::fromUtf8(ippGetString(attribute, 0, nullptr)).section(u'/', -1);
        else if (strcmp(name, "time-at-completed") == 0 && ippGetValueTag(attribute) == IPP_TAG_INTEGER)
            found.last().completedAt = ippGetInteger(attribute, 0);
    }
    // With 10 s allowed, at second 1000 a job completed at 990 still counts as printing, and one
    // completed at 989 does not.
    const qint64 recently = QDateTime::currentSecsSinceEpoch() - lateLabel.count();
    // A job that was cancelled or aborted may never have begun, and is left out.
    std::ranges::sort(found, {}, &Job::id);
    for (const Job& job : std::as_const(found)) {
        const auto queue = std::ranges::find(queues, job.queue, &QueueJob::queue);
        // Jobs that are waiting, held or stopped are left out too, as are those whose queue is not
        // among the printers.
        if ((job.state == IPP_JSTATE_PROCESSING || job.state == IPP_JSTATE_COMPLETED) && queue != queues.end()) {
            queue->jobs.append(job.id);
            // Once one job has set this, a later one does not clear it.
            queue->isPrinting = queue->isPrinting || job.state == IPP_JSTATE_PROCESSING || job.completedAt >= recently;
        }
    }
    return queues;
}

std::optional<int> CupsJobs::jobOfLp(const QString& answer) {
    // The number follows the last hyphen, since queue names may hold hyphens too: "request id is
    // Front-Desk-12 (1 file(s))" gives 12. The words are English, so `lp` has to run in the C
    // locale.
    static const QRegularExpression requestId(R"(request id is \S+-(\d+) \()");
    const auto job = parseInteger(requestId.match(answer).captured(1));
    return job ? std::optional(static_cast<int>(*job)) : std::nullopt;
}

}
