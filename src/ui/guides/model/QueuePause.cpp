#include "ui/guides/model/QueuePause.h"

#include "queues/CupsTools.h"
#include "queues/DeviceURI.h"

namespace corvane {

bool QueuePause::isSerial(const std::optional<QString>& serial) const {
    return !m_serial.isEmpty() && serial && serial->compare(m_serial, Qt::CaseInsensitive) == 0;
}

bool QueuePause::isOverUSB(const CupsQueue& queue) const {
    return isSerial(usbSerial(queue.uri));
}

bool QueuePause::isOverNetworkOrEngine(const CupsQueue& queue) const {
    if (isLocalEngineURI(queue.uri))
        return isSerial(serialInURI(queue.uri));
    const bool isNetwork = QStringList{"socket", "ipp", "http"}.contains(queue.uri.section(u':', 0, 0));
    return isNetwork && !m_ipAddress.isEmpty() && uriHost(queue.uri) == m_ipAddress;
}

QStringList QueuePause::pause() {
    const std::scoped_lock lock(m_mutex);
    if (m_isOver)
        return {};
    for (const CupsQueue& queue : m_tools.listQueues().value_or(QueueList())) {
        if (isOverUSB(queue) && queue.name.startsWith(u'_')) {
            m_tools.lpadmin({"-x", queue.name});
        } else if (isOverUSB(queue) || isOverNetworkOrEngine(queue)) {
            m_paused += queue.name;
            m_tools.cupsdisable(queue.name);
        }
    }
    return m_paused;
}

void QueuePause::keepPaused() {
    const std::scoped_lock lock(m_mutex);
    for (const QString& name : std::as_const(m_paused))
        m_tools.cupsdisable(name);
}

QStringList QueuePause::restore() {
    const std::scoped_lock lock(m_mutex);
    m_isOver = true;
    QStringList names = std::exchange(m_paused, {});
    names.removeIf([this](const QString& name) { return m_tools.cupsenable(name).succeeded(); });
    return names;
}

}
