#include "engine/JobPrinter.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Workers.h"
#include "engine/EngineLog.h"
#include "engine/LabelEnds.h"
#include "label/PrintEngineMedia.h"
#include "label/QueueLanguageStore.h"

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

}

QCoro::Task<std::optional<DeliveryOutcome>> JobPrinter::print(std::shared_ptr<Job> job, ServedQueue queue,
                                                              QByteArray document, HttpClient client) {
    const DocumentKind kind = detectDocumentKind(document);
    keepCopy(document, kind);
    if (isPrinterLanguage(kind) && !client.isLoopback())
        co_return refuse(*job, Kind::rawRefusedRemote, "Raw printer commands are not accepted from other computers.");
    if (!m_turns.hasRoom(queue.printer.serial, client, document.size()))
        co_return refuse(*job, Kind::busy, "Too many jobs are waiting for this printer.");

    job->stage = Job::Stage::waiting;
    const PrinterTurns::Place place(m_turns, queue.printer.serial, client, document.size());
    if (!place.hasTurn()) {
        const std::stop_callback onCancel(job->cancellation.get_token(), [&] { place.interrupt(); });
        const std::stop_callback onLeaving(client.hasLeft, [&] { place.interrupt(); });
        co_await place.wait();
        if (job->hasEnded())
            co_return std::nullopt;
        // A client that gave up has either cancelled the job or will send it again.
        if (client.hasLeft.stop_requested())
            co_return refuse(*job, Kind::busy, "The sender left while the job was waiting.");
    }
    co_return co_await renderAndSend(job, queue.uri(), std::move(document), kind, client.hasLeft, client.answerBegins);
}

QCoro::Task<std::optional<DeliveryOutcome>> JobPrinter::renderAndSend(std::shared_ptr<Job> job, EngineURI uri,
                                                                      QByteArray document, DocumentKind kind,
                                                                      std::stop_token clientLeft,
                                                                      std::function<void()> answerBegins) {
    const auto queue = m_served.find(uri); // Anew: during the wait the printer may have moved or gone.
    if (!queue)
        co_return refuse(*job, Kind::notConnectedNow, "The printer is no longer connected.");

    job->stage = Job::Stage::rendering;
    job->startedAt = m_runtime.clock.steadyNow();
    const RenderSettings settings = settingsFor(job->ticket, *queue);
    // A sender that has left will not read the answer: its document would only keep the printer from the next job.
    std::stop_source stop;
    const std::stop_callback onCancel(job->cancellation.get_token(), [&] { stop.request_stop(); });
    const std::stop_callback onLeaving(clientLeft, [&] { stop.request_stop(); });
    const std::stop_token token = stop.get_token();
    const RenderResult rendered = co_await onWorker([&] { return m_renderer.render(document, settings, token); });
    if (job->hasEnded())
        co_return std::nullopt;
    if (rendered.status == RenderResult::Status::cancelled)
        co_return refuse(*job, Kind::busy, "The sender left while the job was being prepared.");
    if (rendered.status != RenderResult::Status::rendered)
        co_return refuse(*job, Kind::unsupportedDocument, rendered.reason);

    job->stage = Job::Stage::sending;
    // A rendered job has a piece for each page, after the parser reset; a document of the printer's own one for each
    // label, where it can be cut.
    const qsizetype prefix = isPrinterLanguage(kind) ? 0 : 1;
    const LabelJob whole = isPrinterLanguage(kind) ? LabelEnds::split(rendered.job)
                                                   : PrinterSender::withParserReset(rendered.job, queue->transport);
    const qsizetype done = std::min(job->piecesDone, whole.pieceCount());
    // The rest of a job whose send was stopped between two labels before.
    const LabelJob data = done == 0 ? whole : LabelJob(whole.pieces().mid(0, prefix) + whole.pieces().mid(done));
    if (done > 0)
        EngineLog::info(compose("job {} for {}: the printer had {} of its {} pieces before — the rest is sent", job->id,
                                queue->key(), done, whole.pieceCount()));
    const QString note = noteFor(*job, kind, rendered, settings);
    // What the printer may have got is not sent again by the next engine, which hears instead that the job may have
    // been cut short; a job that was not sent at all stays kept. Its client hears that the answer has begun.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto letGo = [&, held = job->heldAs] {
        if (!held.isEmpty())
            m_held.markSent(held);
        if (answerBegins)
            QMetaObject::invokeMethod(this, answerBegins, Qt::QueuedConnection);
    };
    const DeliveryOutcome outcome = co_await onWorker([&] {
        return m_sender.send(data, *queue, note, BLESpoolWriter::usualWait, letGo, clientLeft,
                             job->stopBetweenLabels.get_token());
    });

    if (outcome.kind == Kind::stoppedBetweenLabels) {
        job->piecesDone = std::max(done, prefix) + outcome.piecesSent - prefix;
        const int perPiece = isPrinterLanguage(kind) ? 1 : settings.copies;
        job->labelsPrinted = int((job->piecesDone - prefix) * perPiece);
        co_return DeliveryOutcome{
            .kind = Kind::stoppedBetweenLabels,
            .reason = compose("The job was stopped while it printed, after {} of its {} labels. Check whether its "
                              "labels came out, and print anew only those that did not.",
                              job->labelsPrinted, (whole.pieceCount() - prefix) * perPiece),
            .piecesSent = job->piecesDone};
    }
    if (outcome.isDelivered()) {
        job->labelsPrinted = rendered.pageCount * settings.copies;
        if (rendered.firstPagePoints)
            emit printedPage(queue->key(), *rendered.firstPagePoints);
    }
    co_return outcome;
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
