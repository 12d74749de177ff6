/// The engine's eight IPP operations. A job's request is answered only once the printer has all of it or never will,
/// so its status is the job's outcome; a CUPS job that its queue sends again after its send broke off is refused
/// unsent, and one sent again after all of it was printed is answered as printed. A CUPS job that CUPS takes back
/// while it is sent (cancelled here, moved to another printer's queue here, or its sender gone from another computer)
/// stops between two labels, and one cancelled here before its first byte sends nothing. A job of this computer's CUPS
/// that the engine does not print ends aborted there, with the reason beside it; so does one that an engine before this
/// one was sending when it was killed. The questions about jobs and the printer are answered in `IppQueries.cpp`. Main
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
#include "queues/CutShortJob.h"

#include <QCoroTask>

#include <functional>

namespace corvane {

class IppService {
public:
    /// How long after its arrival a job that an earlier engine held may still be printed.
    static constexpr Duration resumingTime = 10min;

    /// What the engine asks of this computer's CUPS about the jobs that it sends them. Each blocks, and is called on a
    /// worker.
    struct SenderCups {
        /// Makes the queue of this computer's CUPS that is printing its job of this number abort it, rather than send
        /// it again, when the engine answers that it did not print it whole; whether that queue does so now.
        std::function<bool(int cupsJob)> makeAbort;
        /// Puts the engine's reason for refusing CUPS's job of this number beside that job.
        std::function<void(int cupsJob, const QString& reason)> noteRefusal;
        /// CUPS's job of that number, as CUPS has it.
        std::function<std::optional<SchedulerJob>(int cupsJob)> ask;
        /// Ends a job that an engine before this one was sending when it ended.
        std::function<CutShortEnd(const CutShortJob& job)> endCutShort;
        /// Where the queue of that name sends its jobs: its device URI.
        std::function<std::optional<QString>(const QString& queue)> deviceURIOf;
    };

    /// How often a job of this computer's CUPS is looked at while it is sent: its cancel stops it within this and a
    /// label.
    static constexpr Duration schedulerLookEvery = 1s;

    IppService(Runtime runtime, const ServedPrinters& served, const LabelSizeStore& sizes, JobPrinter& printer,
               HeldJobs& held, QString hostName, SenderCups senderCups);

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
    /// A job as the guard knows it, and this computer's CUPS's job as CUPS showed it then, where it was asked.
    struct KnownJob {
        std::optional<ResendGuard::Key> key;
        std::optional<SchedulerJob> atCups;
    };
    QCoro::Task<KnownJob> knownJobOf(const Call& call) const;
    /// Refuses a job that came without some of the `documents` that CUPS holds for it.
    QCoro::Task<IppMessage> refuseShort(Call call, int documents);
    /// Until the job of this key that is under way, if one is, has ended; that job, or none.
    QCoro::Task<std::shared_ptr<Job>> awaitSameJob(QByteArray fingerprint);
    /// This computer's CUPS's job that the engine follows while it has it.
    struct Followed {
        int cupsJob = 0;
        QString queue;       // CUPS's queue that held it when last asked.
        SteadyTime lookedAt; // When CUPS was last asked.
    };
    QCoro::Task<> watchScheduler(std::shared_ptr<Job> job, std::shared_ptr<Followed> followed,
                                 std::stop_token answered);
    /// Once CUPS has ended its job, or moved it to a queue of another printer: ends the job, or once it is sent,
    /// stops it between two labels. `isSoonAgain` where a look a moment ago does.
    QCoro::Task<> followScheduler(std::shared_ptr<Job> job, std::shared_ptr<Followed> followed,
                                  bool isSoonAgain = false);
    /// Whether the queue of CUPS of that name now sends its jobs to another printer than this job's. Blocks.
    [[nodiscard]] bool leadsElsewhere(const QString& cupsQueue, const Job& job) const;
    QCoro::Task<> endCutShortAtSender(CutShortJob job);
    QCoro::Task<> letGo(std::shared_ptr<Job> job);
    QCoro::Task<IppMessage> sendDocument(Call call);
    [[nodiscard]] IppMessage createJob(const Call& call);
    QCoro::Task<IppMessage> cancelJob(Call call);
    [[nodiscard]] IppMessage getJobAttributes(const Call& call);
    [[nodiscard]] IppMessage getJobs(const Call& call);
    [[nodiscard]] IppMessage getPrinterAttributes(const Call& call);

    QCoro::Task<IppMessage> deliver(Call call, std::shared_ptr<Job> job, JobPrinter::BeforeSending beforeSending = {});
    QCoro::Task<IppMessage> refuseResend(Call call);
    QCoro::Task<IppMessage> refuseAtSender(Call call, std::shared_ptr<Job> job, int cupsJob);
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
    const SenderCups m_cups;
    const SteadyTime m_startedAt;
    JobHistory m_history;
    ResendGuard m_resends;
    struct Waiting {
        QString reason;
        bool isAway = false; // The printer could not be reached, rather than being busy.
        SteadyTime since;
    };
    QMap<QString, Waiting> m_waiting;                  // By queue key: why its last job was left waiting.
    QMap<QString, ServedQueue> m_lastServed;           // By queue key: the printer as it was when last served.
    QMap<QByteArray, std::shared_ptr<Job>> m_underWay; // CUPS's jobs, by their fingerprint in the guard.
    QMap<int, ResendGuard::Key> m_keys;                // Of CUPS's jobs, by the engine's id; the latest.
};

}
