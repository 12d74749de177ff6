/// Keeps print jobs away from one printer while it takes new firmware and restarts. Every operation blocks, so call
/// it on a worker; usable from any thread. Nothing is disabled again once `restore` has run.
#pragma once

#include "queues/QueueList.h"

#include <mutex>

namespace corvane {

class CupsTools;

class QueuePause {
public:
    QueuePause(CupsTools& tools, QString serial, QString ipAddress)
        : m_tools(tools), m_serial(std::move(serial)), m_ipAddress(ipAddress.trimmed()) {}

    /// Disables the printer's queues on every road, and gives their names. One that the system added by itself is
    /// deleted instead.
    QStringList pause();

    /// Disables them once more: the system enables a queue when its printer comes back on the bus.
    void keepPaused();

    /// Enables them, once, and gives the names of those for which that failed.
    QStringList restore();

private:
    [[nodiscard]] bool isOverUSB(const CupsQueue& queue) const;
    [[nodiscard]] bool isOverNetworkOrEngine(const CupsQueue& queue) const;
    [[nodiscard]] bool isSerial(const std::optional<QString>& serial) const;

    CupsTools& m_tools;
    const QString m_serial;
    const QString m_ipAddress;
    std::mutex m_mutex;
    QStringList m_paused;
    bool m_isOver = false;
};

}
