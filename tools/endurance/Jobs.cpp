#include "endurance/Jobs.h"

#include "core/Compose.h"

#include <algorithm>

namespace corvane::endurance {

QString Job::tag() const {
    return "EJ" + QString::number(number).rightJustified(4, u'0');
}

QByteArray labelFor(const QString& tag) {
    return "^XA^PW400^LL200^FO20,20^A0N,40,40^FD" + tag.toUtf8() + "^FS^XZ\r\n";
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
