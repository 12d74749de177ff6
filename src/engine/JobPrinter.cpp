#include "engine/JobPrinter.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"
#include "engine/LabelEnds.h"
#include "label/PrintEngineMedia.h"
#include "label/QueueLanguageStore.h"
#include "link/PrintData.h"

namespace corvane {

namespace {

using Kind = DeliveryOutcome::Kind;

constexpr qsizetype maxCopiedBytes = 20'000'000;

DeliveryOutcome refuse(const Job& job, Kind kind, const QString& reason) {
    EngineLog::warn(compose("job {} for {} not printed — {}", job.id, job.queueKey, reason));
    return {kind, reason};
}

QString noteFor(const Job& job, DocumentKind kind, const RenderResult& rendered, const RenderSettings& settings) {
    if (!rendered.firstLabel)
        return compose("job {} (raw {} × {})", job.id, toString(kind), settings.copies);
    return compose("job {} ({}, {} page(s) × {} on {} as {})", job.id, toString(kind), rendered.pageCount,
                   settings.copies, rendered.firstLabel->dimsText(), title(settings.options.language));
}

/// Ends once the place has the turn: nothing then. Otherwise how the job ends: with no outcome once it was cancelled,
/// or busy once its sender left.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the caller owns both, and awaits this.
QCoro::Task<std::optional<std::optional<DeliveryOutcome>>> waitForTurn(const PrinterTurns::Place& place, const Job& job,
                                                                       HttpClient client) {
    if (place.hasTurn())
        co_return std::nullopt;
    const std::stop_callback onCancel(job.cancellation.get_token(), [&] { place.interrupt(); });
    const std::stop_callback onLeaving(client.hasLeft, [&] { place.interrupt(); });
    co_await place.wait();
    if (job.hasEnded())
        co_return std::optional<DeliveryOutcome>();
    // A client that gave up has either cancelled the job or will send it again.
    if (client.hasLeft.stop_requested())
        co_return refuse(job, Kind::busy, "The sender left while the job was waiting.");
    co_return std::nullopt;
}

}

QCoro::Task<std::optional<DeliveryOutcome>> JobPrinter::print(std::shared_ptr<Job> job, ServedQueue queue,
                                                              QByteArray document, HttpClient client,
                                                              BeforeSending beforeSending) {
    const DocumentKind kind = detectDocumentKind(document);
    keepCopy(document, kind);
    if (isPrinterLanguage(kind) && !client.isLoopback())
        co_return refuse(*job, Kind::rawRefusedRemote, "Raw printer commands are not accepted from other computers.");
    if (!m_turns.hasRoom(queue.printer.serial, client, document.size()))
        co_return refuse(*job, Kind::busy, "Too many jobs are waiting for this printer.");

    job->stage = Job::Stage::waiting;
    const PrinterTurns::Place place(m_turns, queue.printer.serial, client, document.size());
    if (auto stopped = co_await waitForTurn(place, *job, client))
        co_return *stopped;
    co_return co_await renderAndSend(job, queue.uri(), std::move(document), kind, std::move(client),
                                     std::move(beforeSending), place);
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the place is the caller's, which awaits.
QCoro::Task<std::optional<DeliveryOutcome>> JobPrinter::renderAndSend(std::shared_ptr<Job> job, EngineURI uri,
                                                                      QByteArray document, DocumentKind kind,
                                                                      HttpClient client, BeforeSending beforeSending,
                                                                      const PrinterTurns::Place& place) {
    const auto queue = m_served.find(uri); // Anew: during the wait the printer may have moved or gone.
    if (!queue)
        co_return refuse(*job, Kind::notConnectedNow, "The printer is no longer connected.");

    job->stage = Job::Stage::rendering;
    job->startedAt = m_runtime.clock.steadyNow();
    const RenderSettings settings = settingsFor(job->ticket, *queue);
    RenderSettings rendering = settings;
    // Another computer's copies of a page each go as a piece of their own, which this computer's job may go between,
    // where the printer's own count would hold the printer for all of them. This computer's go at once, and so do
    // all over Bluetooth, where the spool takes a job whole and nothing could go between them.
    const bool copiesApart = !client.isLoopback() && !isPrinterLanguage(kind) && !queue->transport.isBluetooth();
    if (!client.isLoopback()) // What is passed on for another computer is bounded as what it may send.
        rendering.largestJob = maxDocumentBytes;
    if (copiesApart)
        rendering.copies = 1;
    // A sender that has left will not read the answer: its document would only keep the printer from the next job.
    std::stop_source stop;
    const std::stop_callback onCancel(job->cancellation.get_token(), [&] { stop.request_stop(); });
    const std::stop_callback onLeaving(client.hasLeft, [&] { stop.request_stop(); });
    const std::stop_token token = stop.get_token();
    // Rendering leaves the printer alone: a job that goes before this one at its labels may go meanwhile.
    place.standAside();
    const RenderResult rendered = co_await onWorker([&] { return m_renderer.render(document, rendering, token); });
    place.comeBack();
    if (job->hasEnded())
        co_return std::nullopt;
    if (rendered.status == RenderResult::Status::cancelled)
        co_return refuse(*job, Kind::busy, "The sender left while the job was being prepared.");
    if (rendered.status != RenderResult::Status::rendered)
        co_return refuse(*job, Kind::unsupportedDocument, rendered.reason);
    const int copies = std::clamp(settings.copies, 1, LabelRenderer::maxCopies);
    if (copiesApart && rendered.job.size() * copies > maxDocumentBytes) {
        co_return refuse(*job, Kind::unsupportedDocument,
                         compose("The document makes more than {} MB for the printer with its {} copies, the most "
                                 "that this printer takes in one job from another computer. Print fewer copies at a "
                                 "time.",
                                 maxDocumentBytes / 1'000'000, copies));
    }

    if (auto stopped = co_await waitForTurn(place, *job, client))
        co_return *stopped;
    // Its turn may have come long after its sender last said that it still wants it.
    if (beforeSending)
        co_await beforeSending();
    if (job->hasEnded())
        co_return std::nullopt;

    job->stage = Job::Stage::sending;
    // A rendered job has a piece for each page; a document of the printer's own one for each label, where it can be
    // cut.
    const LabelJob pieces = isPrinterLanguage(kind) ? LabelEnds::split(rendered.job)
                            : copiesApart           ? rendered.job.eachRepeated(copies)
                                                    : rendered.job;
    const Sent sent = co_await sendInTurns(job, *queue, pieces, !isPrinterLanguage(kind),
                                           noteFor(*job, kind, rendered, settings), client, place);
    const int perPiece = isPrinterLanguage(kind) || copiesApart ? 1 : settings.copies;
    if (sent.outcome.isDelivered()) {
        job->labelsPrinted = rendered.pageCount * settings.copies;
        if (rendered.firstPagePoints)
            emit printedPage(queue->key(), *rendered.firstPagePoints);
    } else if (sent.pieces > 0) {
        job->labelsPrinted = int(sent.pieces) * perPiece;
    }
    if (sent.outcome.kind == Kind::stoppedBetweenLabels) {
        job->piecesDone = sent.pieces;
        co_return DeliveryOutcome{
            .kind = Kind::stoppedBetweenLabels,
            .reason = compose("The job was stopped while it printed, after {} of its {} labels. Check whether its "
                              "labels came out, and print anew only those that did not.",
                              job->labelsPrinted, pieces.pieceCount() * perPiece),
            .piecesSent = sent.pieces};
    }
    co_return sent.outcome;
}

// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): the place is the caller's, which awaits.
QCoro::Task<JobPrinter::Sent> JobPrinter::sendInTurns(std::shared_ptr<Job> job, ServedQueue queue, LabelJob pieces,
                                                      bool resetsParser, QString note, HttpClient client,
                                                      const PrinterTurns::Place& place) {
    // This computer's own jobs are not cut for another's.
    const bool givesWay = !client.isLoopback();
    Sent sent{.pieces = std::min(job->piecesDone, pieces.pieceCount())};
    if (sent.pieces > 0)
        EngineLog::info(compose("job {} for {}: the printer had {} of its {} pieces before — the rest is sent", job->id,
                                queue.key(), sent.pieces, pieces.pieceCount()));
    // What the printer may have got is not sent again by the next engine, which hears instead that the job may have
    // been cut short; a job that was not sent at all stays kept. Its client hears, once, that the answer has begun.
    bool isLetGo = false;
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto letGo = [&, held = job->heldAs] {
        if (std::exchange(isLetGo, true))
            return;
        if (!held.isEmpty())
            m_held.markSent(held);
        if (client.answerBegins)
            QMetaObject::invokeMethod(this, client.answerBegins, Qt::QueuedConnection);
    };
    const std::stop_token stopped = job->stopBetweenLabels.get_token();
    while (true) {
        LabelJob data = pieces.from(sent.pieces);
        if (resetsParser)
            data = PrinterSender::withParserReset(std::move(data), queue.transport);
        if (m_cutShort.remove(queue.printer.serial)) {
            const qsizetype pictureBytes = PrintEngineMedia::largestPictureBytes(
                PrintEngineMedia::sizes(m_sizes, queue.printer.serial), queue.dpi());
            data = PrinterSender::afterCutPicture(std::move(data), pictureBytes, queue.transport);
        }
        const qsizetype lead = data.pieceCount() - (pieces.pieceCount() - sent.pieces);
        // Watched on the worker: a stop ends the send at the next piece; a request to give way once one of the job's
        // pieces has gone with it.
        const std::stop_token isWanted = place.isWanted();
        qsizetype endedAt = data.pieceCount();
        const auto endsBefore = [&endedAt, lead, isWanted, stopped, givesWay](qsizetype index) {
            const bool givesWayHere = givesWay && index > lead && isWanted.stop_requested();
            if (index < lead || !(stopped.stop_requested() || givesWayHere))
                return false;
            endedAt = index;
            return true;
        };
        const QString sendNote = sent.pieces == 0 ? note : compose("{}, from piece {}", note, sent.pieces + 1);
        // Once the printer has some of it, the job ends by its own stop, not by its sender's leaving at the lock.
        const std::stop_token senderLeft = isLetGo ? std::stop_token() : client.hasLeft;
        sent.outcome = co_await onWorker([&] {
            return m_sender.send(data, queue, sendNote, BLESpoolWriter::usualWait, letGo, senderLeft, endsBefore);
        });
        if (!sent.outcome.isDelivered())
            break;
        sent.pieces += endedAt - lead;
        if (sent.pieces >= pieces.pieceCount())
            break;
        if (!stopped.stop_requested()) {
            // Between two of its labels; a job that is being sent is no longer cancelled, but it may be stopped.
            place.giveWay();
            const std::stop_callback onStop(stopped, [&] { place.interrupt(); });
            co_await place.wait();
        }
        if (stopped.stop_requested()) {
            sent.outcome = {.kind = Kind::stoppedBetweenLabels, .reason = "stopped while it was sent"};
            break;
        }
        const auto now = m_served.find(queue.uri()); // Anew: meanwhile the printer may have moved or gone.
        if (!now) {
            sent.outcome = {Kind::notConnectedNow, "The printer is no longer connected."};
            break;
        }
        queue = *now;
    }
    if (sent.pieces > 0 && !sent.outcome.isDelivered() && sent.outcome.kind != Kind::stoppedBetweenLabels) {
        // Sending it again would print its first labels twice.
        sent.outcome = {Kind::transportFailed,
                        compose("{} of its {} pages had reached the printer when the rest could not follow: {}",
                                sent.pieces, pieces.pieceCount(), sent.outcome.reason)};
        EngineLog::warn(compose("job {} for {}: {}", job->id, job->queueKey, sent.outcome.reason));
    }
    co_return sent;
}

RenderSettings JobPrinter::settingsFor(const JobTicket& ticket, const ServedQueue& queue) const {
    return {.dpi = queue.dpi(),
            .options = QueueLanguageStore::options(queue.key(), QueueLanguageStore::path(m_runtime.paths)),
            .copies = ticket.copies,
            .media = ticket.media,
            .enabledSizes = PrintEngineMedia::sizes(m_sizes, queue.printer.serial)};
}

/// For support. No job waits for the disk, and when the disk falls behind only the latest copy is written.
void JobPrinter::keepCopy(const QByteArray& document, DocumentKind kind) {
    if (document.size() > maxCopiedBytes)
        return;
    const std::scoped_lock lock(m_copyMutex);
    if (std::exchange(m_unwrittenCopy, Copy{m_runtime.paths.logFile("last-job." + fileExtension(kind)), document}))
        return;
    m_copyWriter.post([this] {
        std::unique_lock taking(m_copyMutex);
        const Copy copy = *std::exchange(m_unwrittenCopy, std::nullopt);
        taking.unlock();
        if (!Files::writeAtomically(copy.path, copy.content, 0600)) // Labels carry names and addresses.
            EngineLog::warn("Could not write " + copy.path);
    });
}

}
