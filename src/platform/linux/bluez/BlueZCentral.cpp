/*
 * Finds and connects Low Energy devices, reading their details from the bus's copy. scan() reports
 * devices as discovery hears them and later adds those that are merely remembered. connectTo()
 * ties a Disconnect to the end of each connection, and the next connection to the same device
 * waits until that call is answered.
 */
#include "platform/linux/bluez/BlueZCentral.h"

#include "platform/linux/bluez/BlueZConnection.h"

#include <QSet>

#include <algorithm>

namespace corvane {

namespace {

constexpr Duration headStartForHeardDevices = 2s;

BLEPeripheral peripheralFrom(const QVariantMap& device) {
    BLEPeripheral peripheral{.identifier = device.value("Address").toString(),
                             .name = device.value("Name").toString(),
                             .rssi = device.value("RSSI").toInt(),
                             .manufacturerData = device.value("ManufacturerData").toByteArray()};
    for (const QString& uuid : device.value("UUIDs").toStringList())
        peripheral.advertisedServices.append(BlueZ::shortUuid(uuid));
    return peripheral;
}

bool offersAny(const BLEPeripheral& peripheral, const QStringList& services) {
    return services.isEmpty() || std::ranges::any_of(services, [&](const auto& uuid) {
               return peripheral.advertisedServices.contains(uuid);
           });
}

}

BluetoothActivity BlueZCentral::scan(const QStringList& services,
                                     std::function<void(const BLEPeripheral&)> discovered) {
    // Discovery and the timer each hold a copy of this function. The shared set makes them report
    // a device once between them.
    const auto report = [this, services, discovered = std::move(discovered),
                         reported = std::make_shared<QSet<QString>>()](const QString& path) {
        const BLEPeripheral peripheral = peripheralFrom(m_bus.device(path));
        // A device that does not match yet is not marked, so it is looked at again once more of
        // its services are known.
        if (reported->contains(path) || !offersAny(peripheral, services))
            return;
        reported->insert(path);
        discovered(peripheral);
    };
    BluetoothActivity activity = m_discovery.listen(BlueZDiscovery::Transport::lowEnergy, report);

    // A device that BlueZ remembers may give no sign at all, as when a process that died has left it connected. It
    // may as well be far away, and connecting to it would then use up the caller's time: so these come last.
    if (!services.isEmpty()) {
        m_clock.after(headStartForHeardDevices, activity.get(), [this, report, scan = activity.get()] {
            // Each report is queued on the scan by itself: if one makes the caller end the scan,
            // Qt drops the rest.
            for (const QString& path : m_bus.devices())
                QMetaObject::invokeMethod(scan, std::bind_front(report, path), Qt::QueuedConnection);
        });
    }
    return activity;
}

std::optional<BLEPeripheral> BlueZCentral::knownPeripheral(const QString& identifier) const {
    const QVariantMap device = m_bus.device(m_bus.devicePath(identifier));
    return device.isEmpty() ? std::nullopt : std::optional(peripheralFrom(device));
}

std::unique_ptr<BLEConnection> BlueZCentral::connectTo(const QString& identifier) {
    const QString path = m_bus.devicePath(identifier);
    auto connection = std::make_unique<BlueZConnection>(m_bus, m_clock, path);
    BlueZConnection* const opening = connection.get();
    if (path.isEmpty()) {
        // Queued, so that the caller has the connection and can listen before it fails.
        QMetaObject::invokeMethod(
            opening, [opening] { emit opening->connectFailed("the device is gone"); }, Qt::QueuedConnection);
        return connection;
    }
    // Whoever destroys the connection thereby disconnects the device, even if opening never
    // succeeded.
    connect(opening, &QObject::destroyed, this, [this, path] { disconnectFrom(path); });

    // BlueZ takes seconds to disconnect, and would hand the dying link to whoever connects meanwhile.
    if (const auto last = m_lastDisconnects.find(path); last != m_lastDisconnects.end())
        BlueZBus::whenFinished(last->second, opening, [opening](const QDBusMessage&) { opening->open(); });
    else
        opening->open();
    return connection;
}

void BlueZCentral::disconnectFrom(const QString& path) {
    // Answered calls need no waiting for, and clearing them here keeps the map from growing.
    std::erase_if(m_lastDisconnects, [](const auto& entry) { return entry.second.isFinished(); });
    m_lastDisconnects.insert_or_assign(path, m_bus.send({path, BlueZ::deviceInterface, "Disconnect"}));
}

}
