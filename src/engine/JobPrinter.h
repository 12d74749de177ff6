/// Takes a job's document to its printer: waits for its turn in the printer's line, renders all of it, then sends it.
/// Another computer's job lets this computer's go while it is rendered and between its labels, and then goes on from
/// the next label; a job that is stopped while it is sent ends after the label under way. Main thread; rendering and
/// sending are done on workers, and each document is rendered in a process of its own.
#pragma once

#include "core/Runtime.h"
#include "core/SerialQueue.h"
#include "engine/DeliveryOutcome.h"
#include "engine/HeldJobs.h"
#include "engine/JobHistory.h"
#include "engine/PrinterSender.h"
#include "engine/PrinterTurns.h"
#include "engine/ServedPrinters.h"
#include "engine/http/HttpMessage.h"
#include "label/DocumentKind.h"
#include "label/IsolatedRenderer.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QSizeF>

#include <functional>
#include <mutex>

namespace corvane {

class LabelSizeStore;

class JobPrinter : public QObject {
    Q_OBJECT

public:
    JobPrinter(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes, const PrinterSender& sender,
               HeldJobs& held, PrinterTurns& turns)
        : m_runtime(runtime), m_served(served), m_sizes(sizes), m_sender(sender), m_held(held), m_turns(turns) {}

    /// Awaited once the job has its turn and its data, before the first byte goes: it may end the job, which then
    /// sends nothing.
    using BeforeSending = std::function<QCoro::Task<>()>;

    /// Moves the job through its stages up to `sending`; ending it is for the caller. Nothing when it was cancelled.
    /// A job kept in `HeldJobs` is marked sent as it begins to be sent: what the printer may have got is not sent
    /// again. The client's `answerBegins` is called then, on this thread.
    QCoro::Task<std::optional<DeliveryOutcome>> print(std::shared_ptr<Job> job, ServedQueue queue, QByteArray document,
                                                      HttpClient client, BeforeSending beforeSending = {});

    /// An engine before this one was cut off while it sent to this printer. Its next job first ends the picture that
    /// the printer may still wait for the rest of, which it would take from that job's first label.
    void noteCutShort(const QString& serial) { m_cutShort.insert(serial); }

signals:
    /// A PDF has been delivered, whose first page has that size in points.
    void printedPage(const QString& queueKey, QSizeF points);

private:
    QCoro::Task<std::optional<DeliveryOutcome>> renderAndSend(std::shared_ptr<Job> job, EngineURI uri,
                                                              QByteArray document, DocumentKind kind, HttpClient client,
                                                              BeforeSending beforeSending,
                                                              const PrinterTurns::Place& place);
    struct Sent {
        DeliveryOutcome outcome; // Of all the labels.
        qsizetype pieces = 0;    // Of the job's, that the printer has got whole, in this send and before it.
    };
    /// Sends the job's pieces from the first that the printer does not have yet (`job->piecesDone`). Where the line
    /// asks it, another job goes between two pieces, and this one then goes on from the next, each piece once; once
    /// the job is asked to stop between labels, its send ends after the piece under way, for good. `resetsParser`:
    /// each send begins with the bytes that make the parser start afresh.
    QCoro::Task<Sent> sendInTurns(std::shared_ptr<Job> job, ServedQueue queue, LabelJob pieces, bool resetsParser,
                                  QString note, HttpClient client, const PrinterTurns::Place& place);
    [[nodiscard]] RenderSettings settingsFor(const JobTicket& ticket, const ServedQueue& queue) const;
    void keepCopy(const QByteArray& document, DocumentKind kind);

    Runtime m_runtime;
    const ServedPrinters& m_served;
    const LabelSizeStore& m_sizes;
    const PrinterSender& m_sender;
    HeldJobs& m_held;
    IsolatedRenderer m_renderer;
    PrinterTurns& m_turns;
    QSet<QString> m_cutShort; // Serials.

    struct Copy {
        QString path;
        QByteArray content;
    };
    std::mutex m_copyMutex;
    std::optional<Copy> m_unwrittenCopy;
    SerialQueue m_copyWriter;
};

}
