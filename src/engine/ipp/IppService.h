/// The engine's eight IPP operations. A job's request is answered only once the printer has all of it or never will,
/// so its status is the job's outcome; a CUPS job that its queue sends again after its send broke off is refused
/// unsent. Main thread.
#pragma once

#include "core/Runtime.h"
#include "engine/HeldJobs.h"
#include "engine/JobHistory.h"
#include "engine/JobPrinter.h"
#include "engine/ResendGuard.h"
#include "engine/ServedPrinters.h"
#include "engine/http/HttpMessage.h"
#include "engine/ipp/JobAttributes.h"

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

    IppService(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes, JobPrinter& printer,
               HeldJobs& held, QString hostName, SenderPolicy makeSenderAbort, SenderNote noteRefusal);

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
    QCoro::Task<> resume(HeldJobs::Record record);
    QCoro::Task<> letGo(std::shared_ptr<Job> job);
    QCoro::Task<IppMessage> sendDocument(Call call);
    [[nodiscard]] IppMessage createJob(const Call& call);
    [[nodiscard]] IppMessage cancelJob(const Call& call);
    [[nodiscard]] IppMessage getJobAttributes(const Call& call);
    [[nodiscard]] IppMessage getJobs(const Call& call);
    [[nodiscard]] IppMessage getPrinterAttributes(const Call& call);

    QCoro::Task<IppMessage> deliver(Call call, std::shared_ptr<Job> job);
    [[nodiscard]] IppMessage refuseResend(const Call& call);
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
    const SteadyTime m_startedAt;
    JobHistory m_history;
    ResendGuard m_resends;
    struct Waiting {
        QString reason;
        SteadyTime since;
    };
    QMap<QString, Waiting> m_waiting; // By queue key: why its last job was left waiting.
};

}
