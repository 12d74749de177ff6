/// The engine's round, first 3 s after the start and then every 5 s: which printers there are, the two status files,
/// Bonjour, and the queues of printers that have just been plugged in. Main thread; rounds never overlap.
#pragma once

#include "core/Runtime.h"
#include "engine/Advertiser.h"
#include "engine/PrinterSurvey.h"
#include "engine/ServedPrinters.h"
#include "platform/Platform.h"
#include "share/ShareLeaderMonitor.h"

#include <QCoroTask>

#include <functional>

namespace corvane {

class EngineQueueKeeper;
class TCP9100;

class EngineTick {
public:
    /// Whether the engine's records of jobs are safe on disk; asked on a worker.
    using RecordsKept = std::function<bool()>;

    EngineTick(Runtime runtime, Platform platform, Links& links, ServedPrinters& served, EngineQueueKeeper& keeper,
               PrinterSearch& search, const QString& hostName, RecordsKept recordsKept = {});

    /// Looks for printers at once, so that the jobs which waited for the engine need not wait for its first tick too.
    /// Ends once that first look is over.
    QCoro::Task<> start();

private:
    enum class Round { atStart, tick };

    QCoro::Task<> run(Round round);
    /// Beside the rounds: a search for printers that have no address at which they answer can take a while.
    QCoro::Task<> lookFor(QList<PrinterSearch::Wanted> missing);

    // On a worker.
    PrinterSurvey::Findings survey();
    [[nodiscard]] bool engineAnswersAt(const QString& ip) const;
    void exportStatus(const PrinterSurvey::Findings& findings);

    Runtime m_runtime;
    Bonjour& m_bonjour;
    TCP9100& m_tcp;
    ServedPrinters& m_served;
    EngineQueueKeeper& m_keeper;
    PrinterSearch& m_search;
    const WallTime m_startedAt;
    PrinterSurvey m_survey;
    ShareLeaderMonitor m_election;
    Advertiser m_advertiser;
    const RecordsKept m_recordsKept;
    std::optional<QStringList> m_servedKeys;
    bool m_hasExportFailed = false;
    bool m_isRunning = false;
    Timer m_timer;
};

}
