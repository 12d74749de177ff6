#include "queues/StuckBluetoothJobs.h"

#include "core/Compose.h"
#include "core/IOLog.h"
#include "core/Text.h"
#include "queues/CupsTools.h"
#include "queues/InstallerLog.h"

namespace corvane {

namespace {

constexpr Duration stuckAfter = 60s;

}

void StuckBluetoothJobs::reap(WallTime now) {
    QHash<QString, WallTime> stillWaiting;
    for (const QString& job : waitingJobs()) {
        const WallTime firstSeen = m_firstSeen.value(job, now);
        if (now - firstSeen >= stuckAfter)
            purge(job, now - firstSeen);
        else
            stillWaiting[job] = firstSeen;
    }
    m_firstSeen = stillWaiting;
}

QStringList StuckBluetoothJobs::waitingJobs() {
    QueueList queues = m_tools.listQueues().value_or(QueueList());
    queues.removeIf([](const CupsQueue& queue) { return !queue.isDirectBluetooth(); });
    if (queues.isEmpty())
        return {};

    QStringList jobs;
    for (const QString& line : nonEmptyLines(m_tools.lpstat({"-o"}).output)) {
        const QString job = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        if (job.contains(u'-') && findQueue(queues, job.section(u'-', 0, -2)))
            jobs += job;
    }
    return jobs;
}

void StuckBluetoothJobs::purge(const QString& job, Duration age) {
    m_log.log(
        compose("Stuck Bluetooth job {} has been processing {}s — purging so the printer frees its Bluetooth link "
                "for other devices (auto self-fix).",
                job, wholeSeconds(age)));
    m_tools.cancel({"-x", job});
    IOLog::note(
        compose("auto self-fix: purged stuck Bluetooth job {} after {}s (freed the printer's single Bluetooth link)",
                job, wholeSeconds(age)),
        IOLog::Transport::bluetooth);
}

}
