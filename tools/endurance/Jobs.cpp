/*
 * Builds the ZPL of each job and records what became of it. JobBook locks on every call and hands
 * out copies, so no reader holds a reference into a list that another thread is changing.
 */
#include "endurance/Jobs.h"

#include "core/Compose.h"

#include <algorithm>

namespace corvane::endurance {

// Keep numbers below 10000: the verdicts look for exactly four digits.
QString Job::tag() const {
    return "EJ" + QString::number(number).rightJustified(4, u'0');
}

QByteArray labelFor(const QString& tag) {
    return "^XA^PW400^LL200^FO20,20^A0N,40,40^FD" + tag.toUtf8() + "^FS^XZ\r\n";
}

QByteArray documentFor(const Job& job) {
    if (job.labels == 1)
        return labelFor(job.tag());
    // 4,000 bytes as 8,000 hex digits, 50 bytes to a row: 400 dots wide and 80 rows high.
    const QByteArray picture = "^FO20,80^GFA,4000,4000,50," + QByteArray("5A").repeated(4000) + "^FS";
    const QByteArray label = "^XA^PW400^LL200^FO20,20^A0N,40,40^FD" + job.tag().toUtf8() + "^FS" + picture + "^XZ\r\n";
    return label.repeated(job.labels);
}

Job JobBook::get(int index) const {
    const std::scoped_lock lock(m_mutex);
    return m_jobs.at(index);
}

void JobBook::settle(int index, Outcome outcome, const QString& detail) {
    const std::scoped_lock lock(m_mutex);
    m_jobs[index].outcome = outcome;
    m_jobs[index].detail = detail;
}

QList<Job> JobBook::all() const {
    const std::scoped_lock lock(m_mutex);
    return m_jobs;
}

int JobBook::sent() const {
    const std::scoped_lock lock(m_mutex);
    return int(std::ranges::count_if(m_jobs, [](const Job& job) { return job.outcome != Outcome::pending; }));
}

}
