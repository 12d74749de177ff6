/*
 * Keeps the jobs of all queues in one list, oldest first, and hands out shared pointers to them.
 * No timer runs here: adding, finding, listing and the parking check each prune the list, which
 * aborts parked jobs whose time is up and drops surplus ended ones.
 */
#include "engine/JobHistory.h"

#include <algorithm>
#include <limits>

namespace corvane {

std::shared_ptr<Job> JobHistory::add(const QString& queueKey, JobTicket ticket, const QHostAddress& sender) {
    // Ids run from 1 to the largest int, then start at 1 again without overflowing; 0 is never
    // given.
    m_lastID = m_lastID % std::numeric_limits<int>::max() + 1;
    const auto job = std::make_shared<Job>(Job{.id = m_lastID,
                                               .queueKey = queueKey,
                                               .ticket = std::move(ticket),
                                               .isLocal = sender.isLoopback(),
                                               .sender = sender,
                                               .createdAt = m_clock.steadyNow()});
    m_jobs.append(job);
    prune();
    return job;
}

std::shared_ptr<Job> JobHistory::find(const QString& queueKey, int id) {
    for (const auto& job : jobs(queueKey)) {
        if (job->id == id)
            return job;
    }
    return nullptr;
}

bool JobHistory::mayPark(const QHostAddress& sender) {
    prune();
    const bool isLocal = sender.isLoopback(); // All of this computer's addresses are one computer.
    qsizetype own = 0;
    qsizetype others = 0;
    for (const auto& job : std::as_const(m_jobs)) {
        if (job->stage != Job::Stage::parked)
            continue;
        // Local jobs count together whatever their loopback address, remote ones by exact address.
        // With 100 parked from each of three remote computers, a fourth is refused while this
        // computer still has room.
        own += isLocal ? job->isLocal : !job->isLocal && job->sender == sender;
        others += !job->isLocal;
    }
    return own < maxParkedPerComputer && (isLocal || others < maxParkedOfOthers);
}

QList<std::shared_ptr<Job>> JobHistory::jobs(const QString& queueKey) {
    prune();
    auto jobs = m_jobs;
    jobs.removeIf([&](const auto& job) { return job->queueKey != queueKey; });
    return jobs;
}

void JobHistory::end(Job& job, Job::Stage stage, const QString& message) {
    if (job.hasEnded())
        return;
    job.stage = stage;
    job.message = message;
    job.endedAt = m_clock.steadyNow();
    // Stop callbacks run inside this call, so the stage is set before it: what they wake finds the
    // job ended.
    job.cancellation.request_stop();
}

void JobHistory::forget(const Job& job) {
    // Matched by address, not id. The caller's reference dangles afterwards if the list held the
    // last pointer.
    m_jobs.removeIf([&](const auto& other) { return other.get() == &job; });
}

void JobHistory::prune() {
    qsizetype ended = 0;
    for (const auto& job : std::as_const(m_jobs)) {
        if (job->stage == Job::Stage::parked && m_clock.steadyNow() - job->createdAt >= parkingTime)
            end(*job, Job::Stage::aborted, "The job's document never arrived.");
        ended += job->hasEnded();
    }
    // Other computers' ended jobs make room first, oldest first, so that however many of theirs end, this computer's
    // own stay in the list.
    for (const bool isLocal : {false, true}) {
        // With 502 ended, one of them remote, the first pass drops that one and the second the
        // oldest local one.
        for (qsizetype index = 0; ended > maxEnded && index < m_jobs.size();) {
            if (const Job& job = *m_jobs[index]; job.hasEnded() && job.isLocal == isLocal) {
                m_jobs.removeAt(index);
                --ended;
            } else {
                ++index;
            }
        }
    }
}

}
