/// The judgements at the end of an endurance run, from what the clients were told, the labels that the simulated
/// printers received and the files that the product left. Pure but for reading those files.
#pragma once

#include "endurance/Floor.h"
#include "endurance/Jobs.h"

#include <QStringList>

namespace corvane::endurance {

struct Verdict {
    QString subject;
    bool holds = true;
    QStringList lines; // The counts, then each fault.
};

/// What the faults did to the jobs, by the job's title, as `Chaos` saw it.
struct FaultsSeen {
    QMultiMap<QString, QString> underWay; // The faults done while CUPS was sending the job.
    QMap<QString, int> cancelled;         // The jobs that their user cancelled, with their labels a second after.
};

/// Reported printed, none missing; every other job failed or kept, none printed twice, each double with the faults
/// that it was under way in; a cancelled job ended canceled and printed no more. A label without text, or a CUPS
/// job's missing one, is cupsd's when its log shows that it ran that queue's job again as text; `cupsIds` gives each
/// CUPS job's id by its index.
[[nodiscard]] QList<Verdict> judgeJobs(const QList<Job>& jobs, const QMap<int, int>& cupsIds, const Floor& floor,
                                       const QString& cupsLog, const FaultsSeen& faults);

/// Every JSON file in the data folder and the spool decodes.
[[nodiscard]] Verdict judgeStateFiles(const Paths& paths);

}
