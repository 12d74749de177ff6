#include "queues/QueueJobs.h"

#include "core/Text.h"

#include <algorithm>
#include <limits>

namespace corvane::QueueJobs {

namespace {

/// CUPS's reason beside a job that it keeps until it is released.
constexpr char heldReason[] = "job-hold-until-specified";
/// And beside a job that it stopped once its filters failed; of the jobs not ended, only such a one has it.
constexpr char stoppedReason[] = "job-completed-with-errors";

}

Jobs parse(const QString& lpstatLO) {
    Jobs jobs;
    for (const QString& line : nonEmptyLines(lpstatLO)) {
        // "Shipping-12  user  1024  <date>", then indented lines about it: "Alerts: <reasons>", "queued for Shipping".
        if (!line.front().isSpace()) {
            const QString id = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
            const std::optional<qint64> number = parseInteger(id.section(u'-', -1));
            if (id.contains(u'-') && number && *number > 0 && *number <= std::numeric_limits<int>::max())
                jobs += Job{.id = id, .number = static_cast<int>(*number), .queue = id.section(u'-', 0, -2)};
            else
                jobs += Job{}; // Read as a job, so that the lines below it are not taken for another's.
            continue;
        }
        if (jobs.isEmpty())
            continue;
        const QString detail = line.trimmed();
        if (detail.startsWith("Alerts:")) {
            const QStringList reasons = detail.mid(7).split(u' ', Qt::SkipEmptyParts);
            jobs.last().isHeld = reasons.contains(heldReason);
            jobs.last().isStopped = reasons.contains(stoppedReason);
        } else if (detail.startsWith("queued for "))
            jobs.last().queue = detail.mid(11).trimmed();
    }
    jobs.removeIf([](const Job& job) { return job.id.isEmpty(); });
    return jobs;
}

Jobs of(const Jobs& jobs, const QString& queue) {
    Jobs found;
    std::ranges::copy_if(jobs, std::back_inserter(found),
                         [&](const Job& job) { return job.queue.compare(queue, Qt::CaseInsensitive) == 0; });
    return found;
}

bool mayStart(const Jobs& jobs, const QString& queue) {
    return std::ranges::any_of(of(jobs, queue), [](const Job& job) { return !job.isHeld && !job.isStopped; });
}

int lastNumber(const Jobs& jobs) {
    return jobs.isEmpty() ? 0 : std::ranges::max(jobs, {}, &Job::number).number;
}

}
