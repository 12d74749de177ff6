/*
 * Works in one fixed order: note which queues refuse jobs already, make the others refuse, take a
 * single list of unfinished jobs, then stop each queue that has none that may start and let it
 * accept again. The job list has to come after the refusals, since a job arriving between the two
 * would otherwise go unseen.
 */
#include "queues/IdleStop.h"

#include <algorithm>

namespace corvane::IdleStop {

Result stop(CupsTools& tools, const QStringList& queues, const QString& reason,
            const std::function<void(const QStringList& refusing)>& beforeRefusing) {
    if (queues.isEmpty())
        return {};
    const std::optional<QStringList> refusingAlready = tools.queuesNotAccepting();
    // Without this answer nobody could tell later which queues to let accept again, so none is
    // touched.
    if (!refusingAlready)
        return {.busy = queues};
    QStringList refused;
    std::ranges::copy_if(queues, std::back_inserter(refused),
                         [&](const QString& name) { return !refusingAlready->contains(name, Qt::CaseInsensitive); });
    if (beforeRefusing && !refused.isEmpty())
        beforeRefusing(refused);

    Result result;
    // The predicate does the refusing as it goes. Afterwards `refused` holds just the queues that
    // this call made refuse, which are the ones to reopen below.
    refused.removeIf([&](const QString& name) {
        const bool isRefusing = tools.cupsreject(name, reason).succeeded();
        if (!isRefusing)
            result.busy += name;
        return !isRefusing;
    });
    // Every job that CUPS may start on them is in this list now.
    const std::optional<QueueJobs::Jobs> jobs = tools.jobsNotEnded();
    for (const QString& name : queues) {
        if (result.busy.contains(name))
            continue;
        bool isStopped = false;
        // An unknown job list counts as busy; the queue still goes on to be reopened.
        if (!jobs || QueueJobs::mayStart(*jobs, name)) {
            result.busy += name;
        } else {
            const CommandResult stop = result.stops[name] = tools.cupsdisable(name, reason);
            isStopped = stop.succeeded();
            (isStopped ? result.stopped : result.failed) += name;
        }
        // It refused jobs before this call, so it stays that way.
        if (!refused.contains(name))
            continue;
        // Which also clears the reason that the stop gave; a stopped queue starts nothing, and takes jobs again.
        if (!tools.cupsaccept(name).succeeded())
            result.refusing += name;
        // Stops it once more to put back the reason that accepting cleared.
        if (isStopped)
            std::ignore = tools.cupsdisable(name, reason);
    }
    return result;
}

}
