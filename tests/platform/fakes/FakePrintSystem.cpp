/*
 * Holds the print system state that scripted tools and workers may touch while a test runs.
 * Setters and getters meet under one mutex, and the getters return copies, so a caller keeps no
 * reference into guarded data.
 */
#include "platform/fakes/FakePrintSystem.h"

namespace corvane::test {

void FakePrintSystem::setQueuePPD(const QString& queue, const QByteArray& content) {
    const std::scoped_lock lock(m_mutex);
    m_ppds[queue] = {.state = QueuePPD::State::found, .content = content};
}

// Replaces the whole entry, so content set earlier for the queue is dropped.
void FakePrintSystem::setQueuePPD(const QString& queue, QueuePPD::State state) {
    const std::scoped_lock lock(m_mutex);
    m_ppds[queue] = {.state = state};
}

QStringList FakePrintSystem::endedBackends() const {
    const std::scoped_lock lock(m_mutex);
    return m_endedBackends;
}

QueuePPD FakePrintSystem::queuePPD(const QString& queue) const {
    const std::scoped_lock lock(m_mutex);
    // A queue that was never set gives a default-constructed `QueuePPD`.
    return m_ppds.value(queue);
}

QJsonArray FakePrintSystem::lastUsedPrinters() const {
    const std::scoped_lock lock(m_mutex);
    return m_lastUsed;
}

void FakePrintSystem::setLastUsedPrinters(const QJsonArray& entries) {
    const std::scoped_lock lock(m_mutex);
    m_lastUsed = entries;
}

BackendRelease FakePrintSystem::endUSBBackend(const QString& serial) {
    // Without a serial the pattern would end in "usb.*" and fit every USB backend, so nothing is
    // recorded or ended.
    if (serial.isEmpty())
        return {};
    const std::scoped_lock lock(m_mutex);
    m_endedBackends.append(serial);
    return {.pattern = "cups/backend/usb.*" + serial, .exitCode = 0};
}

std::optional<JobQueue> FakePrintSystem::queueOfPrintingJob(int job) const {
    const auto found = printingJobs.constFind(job);
    return found != printingJobs.cend() ? std::optional(*found) : std::nullopt;
}

}
