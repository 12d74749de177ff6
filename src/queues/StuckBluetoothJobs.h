/// Purges a job that has sat in a direct Bluetooth queue for a minute: a printer has a single Bluetooth link, and
/// such a job holds it. Blocks: for the status pass's worker, one pass at a time.
#pragma once

#include "core/Time.h"

#include <QHash>
#include <QString>

namespace corvane {

class CupsTools;
class InstallerLog;

class StuckBluetoothJobs {
public:
    StuckBluetoothJobs(CupsTools& tools, InstallerLog& log) : m_tools(tools), m_log(log) {}

    /// A job's age counts from the first pass that saw it.
    void reap(WallTime now);

private:
    [[nodiscard]] QStringList waitingJobs();
    void purge(const QString& job, Duration age);

    CupsTools& m_tools;
    InstallerLog& m_log;
    QHash<QString, WallTime> m_firstSeen;
};

}
