#include "platform/linux/bluez/BlueZDiscovery.h"

namespace corvane {

BlueZDiscovery::BlueZDiscovery(BlueZBus& bus) : m_bus(bus) {
    connect(&bus, &BluetoothRadio::stateChanged, this, [this] {
        m_activeFilter.clear(); // A discovery does not survive its radio.
        reconcile();
    });
}

BluetoothActivity BlueZDiscovery::listen(Transport transport, std::function<void(const QString&)> heard) {
    auto activity = std::make_unique<QObject>();
    const auto reportIfInRange = [this, heard = std::move(heard)](const QString& path) {
        if (path.startsWith(m_bus.adapter() + u'/') && m_bus.device(path).contains("RSSI"))
            heard(path);
    };
    connect(&m_bus, &BlueZBus::propertiesChanged, activity.get(), reportIfInRange);
    for (const QString& path : m_bus.devices())
        QMetaObject::invokeMethod(activity.get(), std::bind_front(reportIfInRange, path), Qt::QueuedConnection);

    connect(activity.get(), &QObject::destroyed, this, [this, transport] {
        m_listeners.removeOne(transport);
        reconcile();
    });
    m_listeners.append(transport);
    reconcile();
    return activity;
}

QString BlueZDiscovery::wantedFilter() const {
    if (m_listeners.isEmpty())
        return {};
    if (!m_listeners.contains(Transport::classic))
        return "le";
    return m_listeners.contains(Transport::lowEnergy) ? "auto" : "bredr";
}

// BlueZ refuses a start or a stop while the one before is under way, so they go one at a time.
void BlueZDiscovery::reconcile() {
    const QString wanted = wantedFilter();
    if (m_isChanging || wanted == m_activeFilter || m_bus.state() != RadioState::poweredOn)
        return;
    m_isChanging = true;
    const bool wasDiscovering = !std::exchange(m_activeFilter, wanted).isEmpty();

    const auto send = [this](const char* method, const QVariantList& arguments = {}) {
        return m_bus.send({m_bus.adapter(), BlueZ::adapterInterface, method, arguments});
    };
    QDBusPendingCall last =
        wanted.isEmpty() ? send("StopDiscovery") : send("SetDiscoveryFilter", {QVariantMap{{"Transport", wanted}}});
    if (!wasDiscovering)
        last = send("StartDiscovery");
    BlueZBus::whenFinished(last, this, [this](const QDBusMessage&) {
        m_isChanging = false;
        reconcile();
    });
}

}
