#include "core/Compose.h"
#include "engine/EngineOptions.h"
#include "engine/ipp/IppCall.h"
#include "engine/ipp/IppReplies.h"
#include "engine/ipp/IppService.h"
#include "engine/ipp/PrinterAttributes.h"
#include "label/PrintEngineMedia.h"

#include <algorithm>

namespace corvane {

namespace {

/// Why a queue's last job was left waiting is shown for as long as three of CUPS's retries, and no longer: the state
/// of a printer whose jobs stopped coming is not known.
constexpr Duration waitingShownFor = 30s;

QList<int> operationsOfferedTo(const IppMessage& request) {
    QList<int> operations{
        IPP_OP_PRINT_JOB,  IPP_OP_VALIDATE_JOB,       IPP_OP_CREATE_JOB, IPP_OP_SEND_DOCUMENT,
        IPP_OP_CANCEL_JOB, IPP_OP_GET_JOB_ATTRIBUTES, IPP_OP_GET_JOBS,   IPP_OP_GET_PRINTER_ATTRIBUTES};
    // CUPS's ipp backend, known by this question, prefers Create-Job; but it takes a refused Send-Document for a
    // printed job, and retries a busy one without a pause. It reports every outcome of Print-Job correctly.
    if (request.texts("requested-attributes").contains("cups-version"))
        operations.removeIf([](int code) { return code == IPP_OP_CREATE_JOB || code == IPP_OP_SEND_DOCUMENT; });
    return operations;
}

}

IppMessage IppService::getJobAttributes(const Call& call) {
    const auto job = findJob(call);
    if (!job)
        return call.noSuchJob();
    IppMessage reply = call.reply();
    IppWriter out(reply, IPP_TAG_JOB, requestedAttributes(call.request));
    writeJobAttributes(out, *job, call.printerURI(), upTime(), detailsFor(*job, call.client));
    return reply;
}

IppMessage IppService::getJobs(const Call& call) {
    const QString which = call.request.text("which-jobs").value_or("not-completed");
    if (which != "not-completed" && which != "completed" && which != "all")
        return call.reply(IPP_STATUS_ERROR_ATTRIBUTES_OR_VALUES, "That value of which-jobs is not supported.");

    // A job whose user the client may not learn is none of that user's, or asking would tell.
    const bool onlyOwn = call.request.boolean("my-jobs").value_or(false);
    auto jobs = m_history.jobs(call.queueKey());
    jobs.removeIf([&, user = requestingUser(call.request)](const auto& job) {
        return (which != "all" && job->hasEnded() != (which == "completed")) ||
               (onlyOwn && (detailsFor(*job, call.client) != JobDetails::all || job->ticket.user != user));
    });
    if (which == "completed")
        std::ranges::reverse(jobs);
    if (const int limit = call.request.integer("limit").value_or(0); limit > 0)
        jobs = jobs.mid(0, limit);

    IppMessage reply = call.reply();
    IppWriter out(reply, IPP_TAG_JOB, requestedAttributes(call.request));
    for (const auto& job : std::as_const(jobs)) {
        ippAddSeparator(reply.get());
        writeJobAttributes(out, *job, call.printerURI(), upTime(), detailsFor(*job, call.client));
    }
    return reply;
}

IppMessage IppService::getPrinterAttributes(const Call& call) {
    PrinterDescription printer{.queue = *call.queue,
                               .uri = call.printerURI(),
                               .moreInfoURI = compose("http://{}/", call.authority),
                               .sizes = PrintEngineMedia::sizes(m_sizes, call.queue->printer.serial),
                               .formats = EngineOptions::documentFormats(m_runtime.paths),
                               .operations = operationsOfferedTo(call.request),
                               .upTime = upTime().at(upTime().now)};
    // CUPS's ipp backend shows this beside its queue, which is where the user looks after a job: why one waits, and
    // otherwise whether the last to end may have printed in part. The backend asks again every 10 s while a job waits.
    std::optional<SteadyTime> lastEnd;
    for (const auto& job : m_history.jobs(call.queueKey())) {
        printer.queuedJobs += int(!job->hasEnded());
        printer.isPrinting |= !job->hasEnded() && job->stage != Job::Stage::parked;
        if (job->endedAt && (!lastEnd || *job->endedAt >= *lastEnd)) {
            lastEnd = job->endedAt;
            printer.stateMessage = job->mayHavePrinted ? job->message : QString();
        }
    }
    if (const auto waiting = m_waiting.constFind(call.queueKey());
        waiting != m_waiting.cend() && m_runtime.clock.steadyNow() - waiting->since < waitingShownFor) {
        printer.stateMessage = waiting->reason;
        if (waiting->isAway)
            printer.stateReasons = {IppReplies::offlineReason};
    }
    if (call.isAway) {
        printer.stateMessage = IppReplies::notConnectedNow;
        printer.stateReasons = {IppReplies::offlineReason};
    }

    const AttributeFilter isRequested = requestedAttributes(call.request);
    const QStringList suppressed = EngineOptions::suppressedAttributes(m_runtime.paths);
    IppMessage reply = call.reply();
    IppWriter out(reply, IPP_TAG_PRINTER,
                  [&](const char* name) { return isRequested(name) && !suppressed.contains(name); });
    writePrinterAttributes(out, printer);
    return reply;
}

}
