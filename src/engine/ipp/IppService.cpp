#include "engine/ipp/IppService.h"

#include "core/Compose.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"
#include "engine/ipp/IppCall.h"
#include "engine/ipp/IppReplies.h"
#include "label/DocumentParts.h"
#include "share/ShareSettings.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace corvane {

namespace {

/// How many of CUPS's jobs the engine keeps the guard's key of, for a Cancel-Job that comes once they have ended.
constexpr qsizetype keptKeys = 500;

/// CUPS's ipp backend gives up on an answer that stopped coming 10 s after; on a machine three times slower and busy,
/// within a minute.
constexpr Duration backendGivesUpWithin = 60s;

constexpr char cutShortReason[] =
    "The print engine stopped while it sent this job, after part of it may have reached the printer, so it is not "
    "sent again. Check whether its labels came out, and print anew those that did not.";

/// The name by which the client reached us, which is the one that it can use again.
QString authorityOf(const HttpRequest& request, const QString& hostName) {
    static const QRegularExpression hostField(R"(\A([\w.-]{1,200}|\[[\w:.%+]{1,60}\])(:\d{1,5})?\z)");
    const auto match = hostField.match(QString::fromLatin1(request.fields.value("host")));
    const QString port = match.captured(2).isEmpty() ? compose(":{}", EngineURI::port) : match.captured(2);
    return (match.hasMatch() ? match.captured(1) : hostName) + port;
}

bool needsPrinterPresent(ipp_op_t operation) {
    return operation == IPP_OP_PRINT_JOB || operation == IPP_OP_VALIDATE_JOB || operation == IPP_OP_CREATE_JOB ||
           operation == IPP_OP_SEND_DOCUMENT || operation == IPP_OP_GET_PRINTER_ATTRIBUTES;
}

}

IppService::IppService(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes, JobPrinter& printer,
                       HeldJobs& held, QString hostName, SenderCups senderCups)
    : m_runtime(runtime),
      m_served(served),
      m_sizes(sizes),
      m_printer(printer),
      m_held(held),
      m_hostName(std::move(hostName)),
      m_cups(std::move(senderCups)),
      m_startedAt(runtime.clock.steadyNow()),
      m_history(runtime.clock),
      m_resends(runtime.clock, runtime.paths.support) {}

QCoro::Task<HttpResponse> IppService::answer(HttpRequest request) {
    auto decoded = IppMessage::decode(request.body);
    if (!decoded)
        co_return HttpResponse::refusal(400);

    const auto target = EngineURI::parse(QString::fromUtf8(request.path).section(u'?', 0, 0));
    Call call{.request = std::move(decoded->message),
              .document = std::move(request.body.remove(0, decoded->length)),
              .client = request.client,
              .path = request.path,
              .isFromCups = request.fields.value("user-agent").startsWith("CUPS/"),
              .authority = authorityOf(request, m_hostName),
              .target = target,
              .queue = target ? m_served.find(*target) : std::nullopt};
    if (call.queue) {
        m_lastServed.insert(call.queueKey(), *call.queue);
    } else if (call.target && call.request.operation() == IPP_OP_GET_PRINTER_ATTRIBUTES) {
        // CUPS's ipp backend shows "The printer is in use." for a busy answer to this question, and asks it again
        // and again before it sends the job; described, the printer can say why it cannot print.
        if (const auto last = m_lastServed.constFind(call.queueKey()); last != m_lastServed.cend()) {
            call.queue = *last;
            call.isAway = true;
        }
    }
    std::optional<IppMessage> reply = screen(call);
    if (!reply)
        reply = co_await perform(std::move(call));
    co_return HttpResponse{.contentType = "application/ipp", .body = reply->encode()};
}

std::optional<IppMessage> IppService::screen(const Call& call) const {
    if (call.target && !call.client.isLoopback() &&
        !ShareSettingsStore(m_runtime.paths).setting(call.queueKey()).print) {
        EngineLog::info(compose("IPP from another computer for {} refused — Print Share is off", call.queueKey()));
        return call.reply(IPP_STATUS_ERROR_NOT_FOUND, "That printer is not shared.");
    }
    if (auto objection = IppReplies::objectionTo(call.request))
        return objection;
    if (!call.target)
        return call.reply(IPP_STATUS_ERROR_NOT_FOUND, "The request names no printer.");
    // "Busy" makes CUPS keep the job and try again; "not found" would stop its queue until someone resumed it.
    if (!call.queue && needsPrinterPresent(call.request.operation()))
        return call.reply(IPP_STATUS_ERROR_BUSY, IppReplies::notConnectedNow);
    return std::nullopt;
}

QCoro::Task<IppMessage> IppService::perform(Call call) {
    switch (call.request.operation()) {
    case IPP_OP_PRINT_JOB: co_return co_await printJob(std::move(call));
    case IPP_OP_VALIDATE_JOB: co_return call.reply(); // Only a document's own bytes can be refused.
    case IPP_OP_CREATE_JOB: co_return createJob(call);
    case IPP_OP_SEND_DOCUMENT: co_return co_await sendDocument(std::move(call));
    case IPP_OP_CANCEL_JOB: co_return co_await cancelJob(std::move(call));
    case IPP_OP_GET_JOB_ATTRIBUTES: co_return getJobAttributes(call);
    case IPP_OP_GET_JOBS: co_return getJobs(call);
    case IPP_OP_GET_PRINTER_ATTRIBUTES: co_return getPrinterAttributes(call);
    default: co_return call.reply(IPP_STATUS_ERROR_OPERATION_NOT_SUPPORTED, "The operation is not supported.");
    }
}

QCoro::Task<IppMessage> IppService::printJob(Call call) {
    const KnownJob known = co_await knownJobOf(call);
    const std::optional<ResendGuard::Key>& key = known.key;
    if (known.atCups && DocumentParts::lacksDocuments(call.document, known.atCups->documents))
        co_return co_await refuseShort(std::move(call), known.atCups->documents);
    const QByteArray fingerprint = key ? ResendGuard::fingerprint(*key) : QByteArray();
    if (key) {
        // CUPS may send a job again while the engine still sends it: the scheduler that restarts starts it anew, while
        // the backend that it left waits for the answer. How that send ends is what the guard then says.
        co_await awaitSameJob(fingerprint);
        if (const auto ending = m_resends.endingOf(*key); ending && *ending != ResendGuard::Ending::stopped) {
            if (*ending == ResendGuard::Ending::printed)
                co_return answerPrinted(call);
            co_return co_await refuseResend(std::move(call));
        }
    }
    const auto job = addJob(call);
    // What the printer had of it, whole, when its send was stopped before: only the rest goes.
    job->piecesDone = key ? m_resends.piecesSentOf(*key) : 0;
    if (key) {
        m_underWay.insert(fingerprint, job);
        m_keys.insert(job->id, *key);
        while (m_keys.size() > keptKeys)
            m_keys.erase(m_keys.begin());
    }
    if (call.isFromCups)
        job->heldAs = co_await m_held.hold(call.path, call.client.address, call.request.encode() + call.document);
    else
        call.client.answerBegins = {}; // Only CUPS's backend is known to read an answer that comes in two parts.

    // This computer's CUPS can be asked whether it cancelled the job or only took it back to send it again (a
    // restart, a paused queue, a move). Of another computer's, the connection that its backend drops is all that
    // tells; it drops it once it has given up waiting, whatever the reason.
    const std::stop_token clientLeft = call.client.hasLeft;
    const bool isLocal = call.client.isLoopback();
    const std::stop_callback onLeaving(clientLeft, [job, isLocal] {
        if (!isLocal)
            job->stopBetweenLabels.request_stop();
    });
    // Only a job that CUPS told of can be watched, and only while this request is answered: a job that is left
    // waiting comes again as another request. It is asked once more as its turn comes, which may be long after it
    // was last asked; what CUPS said as the job came does for a turn that comes at once.
    std::stop_source watching;
    JobPrinter::BeforeSending beforeSending;
    if (const auto cupsJob = key ? cupsJobOf(key->jobName) : std::nullopt;
        cupsJob && isLocal && key->createdAt != 0 && known.atCups) {
        const auto followed = std::make_shared<Followed>(
            Followed{.cupsJob = *cupsJob, .queue = known.atCups->queue, .lookedAt = m_runtime.clock.steadyNow()});
        watchScheduler(job, followed, watching.get_token());
        beforeSending = [this, job, followed] { return followScheduler(job, followed, true); };
    }

    IppMessage reply = co_await deliver(std::move(call), job, std::move(beforeSending));
    watching.request_stop();
    co_await letGo(job); // The client hears how it ended.
    if (key && m_underWay.value(fingerprint) == job)
        m_underWay.remove(fingerprint);
    // The client will send it again as a new job. Were this one shown as aborted, CUPS would give up instead.
    if (!job->hasEnded())
        m_history.forget(*job);
    co_return reply;
}

QCoro::Task<IppService::KnownJob> IppService::knownJobOf(const Call& call) const {
    auto key = call.resendKey();
    const auto cupsJob = key ? cupsJobOf(key->jobName) : std::nullopt;
    std::optional<SchedulerJob> found;
    if (cupsJob && call.client.isLoopback() && m_cups.ask) {
        found = co_await onWorker([ask = m_cups.ask, number = *cupsJob] { return ask(number); });
        if (found) {
            if (!found->uuid.isEmpty())
                key->uuid = found->uuid;
            key->createdAt = found->createdAt;
            key->shownEndedAt = found->endedAt;
        }
    }
    // Where the scheduler cannot tell one job from another, only its document can.
    if (key && key->createdAt == 0) {
        key->document = co_await onWorker(
            [&document = call.document] { return QCryptographicHash::hash(document, QCryptographicHash::Sha256); });
    }
    co_return KnownJob{.key = std::move(key), .atCups = std::move(found)};
}

QCoro::Task<std::shared_ptr<Job>> IppService::awaitSameJob(QByteArray fingerprint) {
    const std::shared_ptr<Job> earlier = m_underWay.value(fingerprint);
    if (!earlier)
        co_return std::shared_ptr<Job>();
    EngineLog::info(compose("job {} for {} is sent again while it is under way — its outcome is awaited", earlier->id,
                            earlier->queueKey));
    while (m_underWay.value(fingerprint) == earlier)
        co_await m_runtime.clock.delay(250ms);
    co_return earlier;
}

// A job that waits for its printer, or is rendered, is watched too: its backend waits up to 30 s for the answer after
// its user cancelled it, and the printer may be free before then. CUPS was asked as the job came.
QCoro::Task<> IppService::watchScheduler(std::shared_ptr<Job> job, std::shared_ptr<Followed> followed,
                                         std::stop_token answered) {
    const auto isOver = [&] {
        return job->hasEnded() || answered.stop_requested() || job->stopBetweenLabels.stop_requested();
    };
    while (!isOver()) {
        co_await m_runtime.clock.delay(schedulerLookEvery);
        if (!isOver())
            co_await followScheduler(job, followed);
    }
}

QCoro::Task<> IppService::followScheduler(std::shared_ptr<Job> job, std::shared_ptr<Followed> followed,
                                          bool isSoonAgain) {
    if (isSoonAgain && m_runtime.clock.steadyNow() - followed->lookedAt < schedulerLookEvery)
        co_return;
    followed->lookedAt = m_runtime.clock.steadyNow();
    const auto found = co_await onWorker([ask = m_cups.ask, number = followed->cupsJob] { return ask(number); });
    // Moved to a queue of another printer, it prints there whole; here it goes no further than a cancelled one.
    if (found && !found->queue.isEmpty() && found->queue != followed->queue) {
        followed->queue = found->queue;
        job->isMovedAway = co_await onWorker([this, job, queue = found->queue] { return leadsElsewhere(queue, *job); });
    }
    // CUPS shows a job completed whose backend was killed while the engine had it: all of it goes, so that a job shown
    // completed came out whole. Only a cancel, an abort or a move to another printer stops it.
    const bool isEndedUnprinted =
        found && found->isTakenBackForGood() && found->state != SchedulerJob::State::completed;
    if (!(isEndedUnprinted || job->isMovedAway) || job->hasEnded() || job->stopBetweenLabels.stop_requested())
        co_return;
    const QString why = job->isMovedAway ? compose("moved its job {} to {}, another printer's queue", followed->cupsJob,
                                                   followed->queue)
                                         : compose("ended its job {}", followed->cupsJob);
    if (job->stage == Job::Stage::sending) {
        EngineLog::info(
            compose("job {} for {}: CUPS {} — it stops after the label under way", job->id, job->queueKey, why));
        job->stopBetweenLabels.request_stop();
    } else {
        m_history.end(*job, Job::Stage::cancelled, "The job was cancelled.");
        EngineLog::info(
            compose("job {} for {}: CUPS {} before it was sent — nothing of it is sent", job->id, job->queueKey, why));
    }
}

bool IppService::leadsElsewhere(const QString& cupsQueue, const Job& job) const {
    const auto uri = m_cups.deviceURIOf ? m_cups.deviceURIOf(cupsQueue) : std::nullopt;
    if (!uri)
        return false; // Unknown: as before the move, rather than cut a job that may still be this printer's.
    const QUrl url(*uri);
    const auto target = EngineURI::parse(*uri);
    const bool isThisEngine =
        url.port() == EngineURI::port && (url.host() == u"localhost" || QHostAddress(url.host()).isLoopback());
    return !target || !isThisEngine || target->serial != job.queueKey.section(u'/', 0, 0);
}

QCoro::Task<> IppService::letGo(std::shared_ptr<Job> job) {
    if (const QString id = std::exchange(job->heldAs, {}); !id.isEmpty())
        co_await onWorker([&] { m_held.release(id); });
}

QCoro::Task<> IppService::resumeHeldJobs() {
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto records = co_await onWorker([&held = m_held] { return held.left(resumingTime); });
    for (const HeldJobs::Record& record : records)
        record.wasBeingSent ? rememberCutShort(record) : resume(record);
}

std::optional<IppService::Call> IppService::callOf(const HeldJobs::Record& record) const {
    auto decoded = IppMessage::decode(record.body);
    const auto target = EngineURI::parse(QString::fromUtf8(record.path).section(u'?', 0, 0));
    if (!decoded || !target || decoded->message.operation() != IPP_OP_PRINT_JOB)
        return std::nullopt;
    return Call{.request = std::move(decoded->message),
                .document = record.body.sliced(decoded->length),
                .client = {.address = record.client},
                .path = record.path,
                .isFromCups = true, // Only CUPS's jobs are kept.
                .authority = compose("{}:{}", m_hostName, EngineURI::port),
                .target = target,
                .queue = m_served.find(*target)};
}

/// An engine before this one had begun to send the job and ended before it was over. CUPS's backend did not take
/// that for success, since the answer had begun: it stopped its queue and kept the job, to send it again once the
/// queue is resumed. Some of its labels may have come out.
QCoro::Task<> IppService::rememberCutShort(HeldJobs::Record record) {
    const auto call = callOf(record);
    const auto key = call ? (co_await knownJobOf(*call)).key : std::nullopt;
    if (call)
        m_printer.noteCutShort(call->queue ? call->queue->printer.serial : call->target->serial);
    co_await onWorker([&] {
        if (key)
            m_resends.rememberBrokenOff(*key);
        m_held.release(record.id);
    });
    EngineLog::warn(compose("A job for {} was being sent when the engine before this one stopped: it may have been "
                            "cut short, and is not sent again",
                            call ? call->queueKey() : QString::fromUtf8(record.path)));
    // Its queue at this computer's CUPS stopped on it, and would send it again whole once resumed.
    const QString name = key ? key->jobName : QString();
    if (const auto cupsJob = cupsJobOf(name); cupsJob && key->fromThisComputer && m_cups.endCutShort)
        co_await endCutShortAtSender({.cupsJob = *cupsJob,
                                      .title = name.section(" - ", 1),
                                      .arrivedAt = HeldJobs::arrivalOf(record.id),
                                      .reason = cutShortReason});
}

/// The backend that had the beginning of the killed engine's answer gives up on it some seconds later, and only then
/// CUPS stops its queue; the next engine may have started before.
QCoro::Task<> IppService::endCutShortAtSender(CutShortJob job) {
    for (const Deadline deadline(m_runtime.clock, backendGivesUpWithin);;) {
        const CutShortEnd end = co_await onWorker([&endIt = m_cups.endCutShort, &job] { return endIt(job); });
        if (end != CutShortEnd::stillSent)
            co_return;
        if (deadline.hasPassed()) {
            EngineLog::warn(compose("CUPS job {} is still under way a minute after the engine before this one stopped: "
                                    "left as it is",
                                    job.cupsJob));
            co_return;
        }
        co_await m_runtime.clock.delay(2s);
    }
}

/// Its client is gone, so nobody hears the outcome but the log and the engine's own list of jobs.
QCoro::Task<> IppService::resume(HeldJobs::Record record) {
    auto first = callOf(record);
    const auto job = first ? addJob(*first) : nullptr;
    if (job)
        job->heldAs = record.id;
    // Known as it would have been had it not waited: a send that breaks off is refused when CUPS sends it again.
    if (const auto key = job ? (co_await knownJobOf(*first)).key : std::nullopt)
        m_keys.insert(job->id, *key);
    co_await onWorker([&] { first ? m_held.markTakenUp(record) : m_held.release(record.id); });
    if (!job) {
        EngineLog::warn(compose("Removed the kept job {}, which is no print job", record.id));
        co_return;
    }
    EngineLog::info(
        compose("job {} for {}: taken up again — the engine stopped before it was sent", job->id, job->queueKey));

    // The time is counted from the job's arrival at the first engine.
    const Duration age = std::max<Duration>(m_runtime.clock.now() - HeldJobs::arrivalOf(record.id), {});
    for (const Deadline deadline(m_runtime.clock, resumingTime - std::min(age, resumingTime)); !job->hasEnded();) {
        if (auto call = callOf(record); call->queue) {
            if (const auto refusal = screen(*call))
                m_history.end(*job, Job::Stage::aborted, refusal->text("status-message").value_or(QString()));
            else
                std::ignore = co_await deliver(std::move(*call), job);
        }
        if (job->hasEnded())
            break;
        if (deadline.hasPassed()) {
            m_history.end(*job, Job::Stage::aborted, "The printer did not come back in time.");
            EngineLog::warn(
                compose("job {} for {} not printed — its printer did not come back", job->id, job->queueKey));
            break;
        }
        job->stage = Job::Stage::waiting; // It has its document, and must not expire as if it had not.
        co_await m_runtime.clock.delay(2s);
    }
    co_await letGo(job);
}

IppMessage IppService::createJob(const Call& call) {
    // A client that has been given a job's id is owed the job. One more is therefore refused, with "busy" so that its
    // client tries again, rather than that another waiting job of that computer, or of another, is dropped for it.
    if (!m_history.mayPark(call.client.address))
        return call.reply(IPP_STATUS_ERROR_BUSY, "Too many jobs are waiting for their documents.");
    return receipt(call, *addJob(call));
}

QCoro::Task<IppMessage> IppService::sendDocument(Call call) {
    if (!call.request.boolean("last-document"))
        co_return call.reply(IPP_STATUS_ERROR_BAD_REQUEST, "The attribute last-document is missing.");
    const auto job = findJob(call);
    if (!job)
        co_return call.noSuchJob();
    if (!call.mayChange(*job))
        co_return call.notYourJob();
    call.client.answerBegins = {}; // Only CUPS's backend is known to read an answer that comes in two parts.

    switch (job->stage) {
    case Job::Stage::parked: co_return co_await deliver(std::move(call), job);
    case Job::Stage::cancelled: co_return receipt(call, *job, IPP_STATUS_ERROR_JOB_CANCELED);
    case Job::Stage::aborted: co_return receipt(call, *job, IPP_STATUS_ERROR_NOT_POSSIBLE);
    default: break;
    }
    if (job->stage == Job::Stage::completed && call.document.isEmpty())
        co_return receipt(call, *job); // Some clients close a job with a request of its own.
    co_return call.reply(IPP_STATUS_ERROR_MULTIPLE_JOBS_NOT_SUPPORTED, "The job already has its document.");
}

QCoro::Task<IppMessage> IppService::deliver(Call call, std::shared_ptr<Job> job,
                                            JobPrinter::BeforeSending beforeSending) {
    const bool isRest = job->piecesDone > 0;
    const auto outcome =
        co_await m_printer.print(job, *call.queue, std::move(call.document), call.client, std::move(beforeSending));
    if (!outcome)
        co_return receipt(call, *job, IPP_STATUS_ERROR_JOB_CANCELED);
    if (outcome->isWorthRetrying()) {
        job->stage = Job::Stage::parked;
        m_waiting.insert(call.queueKey(), {.reason = outcome->reason,
                                           .isAway = outcome->kind == DeliveryOutcome::Kind::notConnectedNow,
                                           .since = m_runtime.clock.steadyNow()});
        co_return call.reply(IppReplies::statusOf(*outcome), outcome->reason);
    }
    m_waiting.remove(call.queueKey());
    job->mayHavePrinted = outcome->mayHavePrinted();
    const bool wasStopped = outcome->kind == DeliveryOutcome::Kind::stoppedBetweenLabels;
    m_history.end(*job,
                  outcome->isDelivered() ? Job::Stage::completed
                  : wasStopped           ? Job::Stage::cancelled
                                         : Job::Stage::aborted,
                  IppReplies::messageOf(*outcome));
    const auto kept = m_keys.constFind(job->id);
    const auto key = kept != m_keys.cend() ? std::optional(*kept) : call.resendKey();
    // This computer's CUPS may never hear that the job printed: cupsd stopped while the engine sent it, and the
    // backend that had the answer ended with it. It sends the job again at its next start, which may be days later,
    // on whichever queue of the printer then holds it. Another computer's job is remembered where its sender did not
    // wait for the answer, or its rest was printed; its CUPS sends it again only then.
    if (outcome->isDelivered() && key && (key->fromThisComputer || call.client.hasLeft.stop_requested() || isRest))
        co_await onWorker([guard = &m_resends, job = *key] { guard->rememberPrinted(job); });
    if (job->mayHavePrinted && key) {
        // Another computer's job stops only when its backend has given up, which it also does when its CUPS stops
        // or takes the job back to send it again: the rest is printed when it comes. Of this computer's, only a
        // cancel stops it, or a move to another printer, from which its user may move it back: the rest then prints.
        if (wasStopped && (!call.client.isLoopback() || job->isMovedAway)) {
            co_await onWorker([&] { m_resends.rememberStopped(*key, outcome->piecesSent); });
            // Its backend, sent again, looks among the printer's jobs for one of its name: one shown as cancelled
            // would make it cancel the job rather than take the answer.
            m_history.forget(*job);
        } else {
            co_await onWorker([guard = &m_resends, job = *key] { guard->rememberBrokenOff(job); });
        }
        // Only a queue of this computer can be asked; the CUPS job is not over until its backend has this answer.
        // One moved to another printer's queue prints there.
        if (const auto cupsJob = cupsJobOf(key->jobName); cupsJob && call.client.isLoopback() && !job->isMovedAway)
            co_await onWorker([make = m_cups.makeAbort, number = *cupsJob] { std::ignore = make(number); });
    }
    if (const auto cupsJob = cupsJobOf(readJobTicket(call.request).name);
        cupsJob && call.isFromCups && call.client.isLoopback() && !outcome->isDelivered() && !job->mayHavePrinted)
        co_return co_await refuseAtSender(std::move(call), job, *cupsJob);
    co_return receipt(call, *job, IppReplies::statusOf(*outcome));
}

// CUPS's ipp backend shows a text of its own beside a job that is refused, which tells no reason, and nothing after
// its first error replaces that text; but what is set beside the job once it is there stays. The backend waits some
// seconds before it ends the job.
QCoro::Task<> IppService::tellSender(int cupsJob, QString reason) {
    for (const Duration after : {1s, 2s}) {
        co_await m_runtime.clock.delay(after);
        co_await onWorker([note = m_cups.noteRefusal, cupsJob, &reason] { note(cupsJob, reason); });
    }
}

// Another computer's CUPS cancels it, as it cancels every job that is answered 0x040A, whatever its queue's error
// policy, and sends it no more.
QCoro::Task<IppMessage> IppService::refuseResend(Call call) {
    const auto job = addJob(call);
    job->mayHavePrinted = true; // By the send that broke off; the queue's message goes on saying so.
    const auto cupsJob = cupsJobOf(job->ticket.name);
    const bool isHere = call.client.isLoopback() && cupsJob;
    m_history.end(*job, isHere ? Job::Stage::aborted : Job::Stage::cancelled,
                  "This job broke off before, after part of it may have reached the printer, so it is not sent "
                  "again. Check whether its labels came out, and print it anew if they did not.");
    EngineLog::warn(compose("job {} for {} not sent — {} sent it again after it broke off", job->id, job->queueKey,
                            call.client.address.toString()));
    if (isHere)
        co_return co_await refuseAtSender(std::move(call), job, *cupsJob);
    co_return receipt(call, *job, IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
}

// CUPS's ipp backend cancels a job on 0x040A, whatever its queue's error policy; it takes it for a document that the
// printer cannot print, which invites printing it again. A job of this computer's CUPS that the engine does not print,
// whatever the reason, is made to end aborted instead, as one that broke off does, with the engine's reason beside it.
// A queue that cannot be made to abort it would send it again whole: it is refused as before.
QCoro::Task<IppMessage> IppService::refuseAtSender(Call call, std::shared_ptr<Job> job, int cupsJob) {
    const bool aborts = co_await onWorker([make = m_cups.makeAbort, cupsJob] { return make(cupsJob); });
    tellSender(cupsJob, job->message);
    co_return receipt(call, *job,
                      aborts ? IppReplies::statusOf({DeliveryOutcome::Kind::transportFailed})
                             : IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED);
}

// A job shown completed must have come out whole: one that came without some of its files prints none of them, and
// this computer's CUPS, the only one that says how many it holds, shows it aborted with the reason.
QCoro::Task<IppMessage> IppService::refuseShort(Call call, int documents) {
    const auto job = addJob(call);
    m_history.end(*job, Job::Stage::aborted,
                  compose("CUPS sent this job without some of its {} files, as it does with a picture among other "
                          "files, so none of it was printed. Print each picture as a job of its own.",
                          documents));
    EngineLog::warn(
        compose("job {} for {} not sent — CUPS sent only part of its {} files", job->id, job->queueKey, documents));
    co_return co_await refuseAtSender(std::move(call), job, *cupsJobOf(job->ticket.name));
}

/// The labels came out once; CUPS completes the job without their coming out again.
IppMessage IppService::answerPrinted(const Call& call) {
    const auto job = addJob(call);
    m_history.end(*job, Job::Stage::completed, "All of its labels were sent to the printer before.");
    EngineLog::warn(compose("job {} for {} not sent — {} sent it again after all of it had gone to the printer",
                            job->id, job->queueKey, call.client.address.toString()));
    return receipt(call, *job);
}

QCoro::Task<IppMessage> IppService::cancelJob(Call call) {
    const auto job = findJob(call);
    if (!job)
        co_return call.noSuchJob();
    if (!call.mayChange(*job))
        co_return call.notYourJob();
    if (job->stage == Job::Stage::sending) { // Breaking off would leave the printer with half a label.
        // CUPS's backend here cancels the job that it finds among the printer's also when CUPS only takes it back to
        // send it again (a pause, a move, a restart), which must not stop it: CUPS itself is asked, every second.
        if (const auto key = m_keys.constFind(job->id);
            key != m_keys.cend() && key->fromThisComputer && key->createdAt != 0 && call.isFromCups) {
            EngineLog::info(compose("job {} for {}: its sender cancelled it while it is sent — it stops once CUPS "
                                    "shows it ended",
                                    job->id, job->queueKey));
            co_return call.reply();
        }
        job->stopBetweenLabels.request_stop();
        EngineLog::info(compose("job {} for {} cancelled while it is sent — it stops after the label under way",
                                job->id, job->queueKey));
        co_return call.reply();
    }
    // CUPS's backend cancels a job that it has heard of once CUPS has taken it back: it may send it again.
    if (const auto key = m_keys.constFind(job->id); key != m_keys.cend() && job->stage == Job::Stage::completed) {
        co_await onWorker([guard = &m_resends, key = *key] { guard->rememberPrinted(key); });
        EngineLog::info(compose("job {} for {}: its sender took it back after it was printed", job->id, job->queueKey));
    }
    if (job->stage >= Job::Stage::sending)
        co_return call.reply(IPP_STATUS_ERROR_NOT_POSSIBLE, "It is too late to cancel the job.");
    m_history.end(*job, Job::Stage::cancelled, "The job was cancelled.");
    EngineLog::info(compose("job {} for {} cancelled", job->id, job->queueKey));
    co_return call.reply();
}

std::shared_ptr<Job> IppService::addJob(const Call& call) {
    return m_history.add(call.queueKey(), readJobTicket(call.request), call.client.address);
}

std::shared_ptr<Job> IppService::findJob(const Call& call) {
    return m_history.find(call.queueKey(), readJobID(call.request).value_or(0));
}

IppMessage IppService::receipt(const Call& call, const Job& job, ipp_status_t status) const {
    static const QStringList names{"job-id", "job-uri", "job-state", "job-state-reasons", "job-state-message"};
    IppMessage reply = call.reply(status, job.message);
    IppWriter out(reply, IPP_TAG_JOB, [](const char* name) { return names.contains(name); });
    writeJobAttributes(out, job, call.printerURI(), upTime(), detailsFor(job, call.client));
    return reply;
}
}
