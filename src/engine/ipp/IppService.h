/// The engine's eight IPP operations. A job's request is answered only once the printer has all of it or never will,
/// so its status is the job's outcome; a CUPS job that its queue sends again after its send broke off is refused
/// unsent, and one sent again after all of it was printed is answered as printed. A CUPS job that CUPS takes back
/// while it is sent (cancelled here, or its sender gone from another computer) stops between two labels. Main
/// thread.
#pragma once

#include "core/Runtime.h"
#include "engine/HeldJobs.h"
#include "engine/JobHistory.h"
#include "engine/JobPrinter.h"
#include "engine/ResendGuard.h"
#include "engine/ServedPrinters.h"
#include "engine/http/HttpMessage.h"
#include "engine/ipp/JobAttributes.h"
#include "platform/PrintSystem.h"

#include <QCoroTask>

#include <functional>

namespace corvane {

class IppService {
public:
    /// How long after its arrival a job that an earlier engine held may still be printed.
    static constexpr Duration resumingTime = 10min;

    /// Makes the queue of this computer's CUPS that is printing its job of this number abort it, rather than send it
    /// again, when the engine answers that its send broke off. Blocks; called on a worker.
    using SenderPolicy = std::function<void(int cupsJob)>;
    /// Puts the engine's reason for refusing this computer's CUPS job of this number beside that job. Blocks; called on
    /// a worker.
    using SenderNote = std::function<void(int cupsJob, const QString& reason)>;
    /// This computer's CUPS's job of that number, as CUPS has it. Blocks; called on a worker.
    using SchedulerLookup = std::function<std::optional<SchedulerJob>(int cupsJob)>;

    /// How often a job of this computer's CUPS is looked at while it is sent: its cancel stops it within this and a
    /// label.
    static constexpr Duration schedulerLookEvery = 1s;

    IppService(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes, JobPrinter& printer,
               HeldJobs& held, QString hostName, SenderPolicy makeSenderAbort, SenderNote noteRefusal,
               SchedulerLookup askScheduler);

    QCoro::Task<HttpResponse> answer(HttpRequest request);

    /// Prints, each once its printer is served, the jobs that an engine before this one held.
    QCoro::Task<> resumeHeldJobs();

    /// Whether its memory of the jobs that broke off is safe on disk, trying again when it was not. Blocks.
    [[nodiscard]] bool keepsItsRecords() { return m_resends.keepOnDisk(); }

private:
    struct Call;

    /// Refusals that do not depend on the operation.
    [[nodiscard]] std::optional<IppMessage> screen(const Call& call) const;
    QCoro::Task<IppMessage> perform(Call call);

    QCoro::Task<IppMessage> printJob(Call call);
    [[nodiscard]] std::optional<Call> callOf(const HeldJobs::Record& record) const;
    QCoro::Task<> resume(HeldJobs::Record record);
    QCoro::Task<> rememberCutShort(HeldJobs::Record record);
    QCoro::Task<std::optional<ResendGuard::Key>> resendKeyOf(const Call& call) const;
    /// Until the job of this key that is under way, if one is, has ended; that job, or none.
    QCoro::Task<std::shared_ptr<Job>> awaitSameJob(QByteArray fingerprint);
    QCoro::Task<> watchScheduler(std::shared_ptr<Job> job, int cupsJob, std::stop_token answered);
    QCoro::Task<> letGo(std::shared_ptr<Job> job);
    QCoro::Task<IppMessage> sendDocument(Call call);
    [[nodiscard]] IppMessage createJob(const Call& call);
    QCoro::Task<IppMessage> cancelJob(Call call);
    [[nodiscard]] IppMessage getJobAttributes(const Call& call);
    [[nodiscard]] IppMessage getJobs(const Call& call);
    [[nodiscard]] IppMessage getPrinterAttributes(const Call& call);

    QCoro::Task<IppMessage> deliver(Call call, std::shared_ptr<Job> job);
    QCoro::Task<IppMessage> refuseResend(Call call);
    [[nodiscard]] IppMessage answerPrinted(const Call& call);
    QCoro::Task<> tellSender(int cupsJob, QString reason);
    [[nodiscard]] std::shared_ptr<Job> addJob(const Call& call);
    [[nodiscard]] std::shared_ptr<Job> findJob(const Call& call);
    [[nodiscard]] IppMessage receipt(const Call& call, const Job& job, ipp_status_t status = IPP_STATUS_OK) const;
    [[nodiscard]] UpTime upTime() const { return {m_startedAt, m_runtime.clock.steadyNow()}; }

    Runtime m_runtime;
    const ServedPrinters& m_served;
    const LabelSizeStore& m_sizes;
    JobPrinter& m_printer;
    HeldJobs& m_held;
    const QString m_hostName;
    const SenderPolicy m_makeSenderAbort;
    const SenderNote m_noteRefusal;
    const SchedulerLookup m_askScheduler;
    const SteadyTime m_startedAt;
    JobHistory m_history;
    ResendGuard m_resends;
    struct Waiting {
        QString reason;
        SteadyTime since;
    };
    QMap<QString, Waiting> m_waiting;                  // By queue key: why its last job was left waiting.
    QMap<QByteArray, std::shared_ptr<Job>> m_underWay; // CUPS's jobs, by their fingerprint in the guard.
    QMap<int, ResendGuard::Key> m_keys;                // Of CUPS's jobs, by the engine's id; the latest.
};

}
