/// Stops CUPS queues only where CUPS can start no job on them at that moment. CUPS puts a job that a stop cuts back in
/// line, to print again from its start, though some or all of it may have gone out; and it may start one that comes in
/// the instant between a look at a queue and its stop. So a queue refuses new jobs for the moment of its stop, after
/// which a look sees every job that CUPS may start on it. For whoever stops queues that may be printing; blocks, so
/// call it on a worker.
#pragma once

#include "queues/CupsTools.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace corvane::IdleStop {

struct Result {
    QStringList stopped;
    QStringList busy;   // A job under way, or one in line that is not held, or CUPS could not tell: left as they were.
    QStringList failed; // CUPS would not stop them.
    QStringList refusing;                // Those that could not be let take new jobs again: the caller's to retry.
    QHash<QString, CommandResult> stops; // By queue, the `cupsdisable` of each that was tried.
};

/// Stops those of `queues` that have no such job, with `reason` (CUPS's "Paused" when empty). One that its user set
/// to refuse new jobs goes on refusing them. `beforeRefusing` learns those that will refuse new jobs for a moment,
/// before the first does, so that someone can let them take jobs again should this process die then.
Result stop(CupsTools& tools, const QStringList& queues, const QString& reason,
            const std::function<void(const QStringList& refusing)>& beforeRefusing = {});

}
