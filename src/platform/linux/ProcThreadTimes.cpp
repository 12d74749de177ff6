// The kernel keeps each thread's account in /proc/<pid>/task/<tid>/stat, in clock ticks.

#include "core/Compose.h"
#include "core/Files.h"
#include "platform/ThreadTimes.h"

#include <QDir>

#include <unistd.h>

namespace corvane::ThreadTimes {

namespace {

/// Fields 14 and 15 of the account: the time at work in the program and in the kernel for it.
std::optional<qint64> ticksOf(const QByteArray& stat) {
    // The thread's name, in parentheses, may hold spaces and parentheses; the fields after the last one do not.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    bool isUserTime = false;
    bool isSystemTime = false;
    const qint64 user = fields.value(11).toLongLong(&isUserTime);
    const qint64 system = fields.value(12).toLongLong(&isSystemTime);
    if (!isUserTime || !isSystemTime)
        return std::nullopt;
    return user + system;
}

}

QHash<qint64, Duration> of(qint64 pid) {
    static const qint64 ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    QHash<qint64, Duration> times;
    const QString folder = compose("/proc/{}/task", pid);
    for (const QString& thread : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 id = thread.toLongLong(&isNumber);
        // A thread that ended since the folder was listed has no account left to read.
        const auto ticks =
            isNumber ? ticksOf(Files::read(folder + u'/' + thread + "/stat").value_or("")) : std::nullopt;
        if (ticks)
            times.insert(id, Duration(std::chrono::seconds(*ticks)) / ticksPerSecond);
    }
    return times;
}

}
