/*
 * Offers classic Bluetooth by address. Each method first looks up the device's path in the bus's
 * copy, then hands the work to the discovery, the pairing agent or the serial profile. A device
 * that is not in the copy cannot be paired, forgotten or connected, so deviceAt() may have to
 * search for it first.
 */
#include "platform/linux/bluez/BlueZClassic.h"

#include "core/Completion.h"

#include <QHash>

#include <cerrno>

namespace corvane {

namespace {

constexpr Duration searchTime = 9s;

}

ClassicDevice BlueZClassic::describe(const QString& path) const {
    const QVariantMap device = m_bus.device(path);
    // The class packs several fields: 0x240404 gives major class 4 (bits 8 to 12) and minor class
    // 1 (bits 2 to 7). A missing class gives 0 for both.
    const uint deviceClass = device.value("Class").toUInt();
    return {.address = device.value("Address").toString(),
            .name = device.value("Name").toString(),
            .majorClass = int(deviceClass >> 8 & 0x1F),
            .minorClass = int(deviceClass >> 2 & 0x3F),
            .isPaired = device.value("Paired").toBool(),
            .isConnected = m_serialProfile.hasLink(path)};
}

std::optional<QList<ClassicDevice>> BlueZClassic::pairedDevices() const {
    // No adapter gives no list at all, which differs from an empty list of paired devices.
    if (m_bus.adapter().isEmpty())
        return std::nullopt;
    QList<ClassicDevice> paired;
    for (const QString& path : m_bus.devices()) {
        if (const ClassicDevice device = describe(path); device.isPaired)
            paired.append(device);
    }
    return paired;
}

// BlueZ pairs only with a device that it has discovered.
QCoro::Task<std::optional<ClassicDevice>> BlueZClassic::deviceAt(QString address) {
    // Searches only if the device is unknown and the radio is on. The search ends with this block,
    // when the device appears or the time is up, and the lookup below decides which it was.
    if (m_bus.devicePath(address).isEmpty() && m_bus.state() == RadioState::poweredOn) {
        const Completion<> appeared;
        const BluetoothActivity search =
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            m_discovery.listen(BlueZDiscovery::Transport::classic, [&](const QString& path) {
                if (path == m_bus.devicePath(address))
                    appeared.complete({});
            });
        co_await appeared.wait(m_clock, searchTime);
    }
    const QString path = m_bus.devicePath(address);
    co_return path.isEmpty() ? std::nullopt : std::optional(describe(path));
}

BluetoothActivity BlueZClassic::startInquiry(std::function<void(const ClassicDevice&)> found) {
    if (m_bus.state() != RadioState::poweredOn)
        return nullptr;
    const auto reported = std::make_shared<QHash<QString, QString>>(); // The name that each was reported with.
    return m_discovery.listen(BlueZDiscovery::Transport::classic, [this, found, reported](const QString& path) {
        // A device without a class has been heard by a Low Energy scan.
        const ClassicDevice device = describe(path);
        // A device is reported again only when its name has changed, as when it is first heard
        // without one.
        if (!m_bus.device(path).contains("Class") || (reported->contains(path) && reported->value(path) == device.name))
            return;
        reported->insert(path, device.name);
        found(device);
    });
}

BluetoothActivity BlueZClassic::startPairing(const QString& address, const QString& pin,
                                             std::function<void(int)> finished) {
    const QString path = m_bus.devicePath(address);
    // Without a path nothing starts, and `finished` is not called.
    return path.isEmpty() ? nullptr : m_agent.pair(path, pin, std::move(finished));
}

bool BlueZClassic::forget(const QString& address) {
    const QString path = m_bus.devicePath(address);
    if (path.isEmpty())
        return false;
    // The adapter removes the device, not the device itself. The reply is not awaited, so true
    // means only that the request was sent.
    m_bus.send(
        {m_bus.adapter(), BlueZ::adapterInterface, "RemoveDevice", {QVariant::fromValue(QDBusObjectPath(path))}});
    return true;
}

// The address is taken by value because the coroutine may outlive the caller's text.
QCoro::Task<int> BlueZClassic::openConnection(QString address, std::chrono::milliseconds timeout) {
    const QString path = m_bus.devicePath(address);
    if (path.isEmpty())
        co_return ENODEV;
    co_return co_await m_serialProfile.connectDevice(path, timeout);
}

QCoro::Task<int> BlueZClassic::closeConnection(QString address, std::chrono::milliseconds timeout) {
    const QString path = m_bus.devicePath(address);
    if (path.isEmpty())
        co_return ENODEV;
    co_return co_await m_serialProfile.disconnectDevice(path, timeout);
}

}
