#include "platform/linux/bluez/BlueZConnection.h"

#include <cerrno>

namespace corvane {

namespace {

constexpr char serviceInterface[] = "org.bluez.GattService1";
constexpr char characteristicInterface[] = "org.bluez.GattCharacteristic1";

constexpr int smallestMtu = 23;
constexpr int writeHeaderSize = 3;
constexpr int longestValue = 512;
constexpr Duration resolutionTimeout = 30s;

std::optional<QString> errorOf(const QDBusMessage& reply) {
    if (BlueZ::statusOf(reply) == 0)
        return std::nullopt;
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

GattCharacteristic characteristicAt(const BlueZBus& bus, const QString& path) {
    const QVariantMap properties = bus.properties(path, characteristicInterface);
    const QStringList flags = properties.value("Flags").toStringList();
    return {.handle = path,
            .uuid = BlueZ::shortUuid(properties.value("UUID").toString()),
            .canRead = flags.contains("read"),
            .canWrite = flags.contains("write"),
            .canWriteWithoutResponse = flags.contains("write-without-response"),
            .canNotify = flags.contains("notify"),
            .canIndicate = flags.contains("indicate")};
}

/// BlueZ resolves every service. The standard ones must not get through unasked: a caller that polls whatever is
/// readable would take the device's name for a reply.
QList<GattService> servicesOf(const BlueZBus& bus, const QString& devicePath, const QStringList& wanted) {
    QList<GattService> services;
    for (const QString& path : bus.paths(serviceInterface, devicePath)) {
        GattService service{.uuid = BlueZ::shortUuid(bus.properties(path, serviceInterface).value("UUID").toString())};
        if (!wanted.isEmpty() && !wanted.contains(service.uuid))
            continue;
        for (const QString& characteristic : bus.paths(characteristicInterface, path))
            service.characteristics.append(characteristicAt(bus, characteristic));
        services.append(service);
    }
    return services;
}

}

BlueZConnection::BlueZConnection(BlueZBus& bus, Clock& clock, QString devicePath)
    : m_bus(bus), m_path(std::move(devicePath)), m_resolutionTimeout(clock) {
    connect(&bus, &BlueZBus::propertiesChanged, this,
            [this](const QString& path, const QString&, const QVariantMap& changed) { handleChange(path, changed); });
    connect(&bus, &BlueZBus::deviceDisconnected, this, [this](const QString& path) {
        if (path == m_path)
            handleDisconnect();
    });
}

void BlueZConnection::open() {
    m_bus.call({m_path, BlueZ::deviceInterface, "Connect"}, this, [this](const QDBusMessage& reply) {
        if (const auto error = errorOf(reply); error && BlueZ::statusOf(reply) != EISCONN)
            return emit connectFailed(*error);
        m_isConnected = true;
        emit connected();
    });
}

void BlueZConnection::handleDisconnect() {
    m_resolutionTimeout.stop();
    if (std::exchange(m_isConnected, false))
        emit disconnected();
}

void BlueZConnection::handleChange(const QString& path, const QVariantMap& changed) {
    if (path == m_path) {
        reportServicesIfResolved();
    } else if (m_notifying.contains(path) && changed.contains("Value")) {
        emit notified(m_notifying.value(path), changed.value("Value").toByteArray());
    }
}

void BlueZConnection::discoverServices(const QStringList& wanted) {
    m_wantedServices = wanted;
    m_resolutionTimeout.startOnce(resolutionTimeout,
                                  [this] { emit serviceDiscoveryFailed("the device did not list its services"); });
    QMetaObject::invokeMethod(
        this, [this] { reportServicesIfResolved(); }, Qt::QueuedConnection);
}

void BlueZConnection::reportServicesIfResolved() {
    if (!m_resolutionTimeout.isActive() || !m_bus.device(m_path).value("ServicesResolved").toBool())
        return;
    m_resolutionTimeout.stop();
    emit servicesDiscovered(servicesOf(m_bus, m_path, m_wantedServices));
}

int BlueZConnection::maximumWriteLength(const GattCharacteristic& characteristic) const {
    const int mtu = m_bus.properties(characteristic.handle, characteristicInterface).value("MTU", smallestMtu).toInt();
    return std::min(mtu - writeHeaderSize, longestValue);
}

void BlueZConnection::callCharacteristic(const GattCharacteristic& characteristic, const char* method,
                                         const QVariantList& arguments, BlueZBus::OnReply onReply) {
    m_bus.call({characteristic.handle, characteristicInterface, method, arguments}, this,
               [this, onReply = std::move(onReply)](const QDBusMessage& reply) {
                   // This refusal can come before the signal that tells of the lost link.
                   if (reply.errorMessage() == "Not connected")
                       handleDisconnect();
                   else
                       onReply(reply);
               });
}

void BlueZConnection::write(const GattCharacteristic& characteristic, const QByteArray& bytes, WriteType type,
                            Finished finished) {
    const QVariantMap options{{"type", type == WriteType::withResponse ? "request" : "command"}};
    callCharacteristic(characteristic, "WriteValue", {bytes, options},
                       [finished = std::move(finished)](const QDBusMessage& reply) { finished(errorOf(reply)); });
}

void BlueZConnection::read(const GattCharacteristic& characteristic, std::function<void(const QByteArray&)> received) {
    callCharacteristic(characteristic, "ReadValue", {QVariantMap()},
                       [received = std::move(received)](const QDBusMessage& reply) {
                           received(errorOf(reply) ? QByteArray() : reply.arguments().value(0).toByteArray());
                       });
}

void BlueZConnection::enableNotifications(const GattCharacteristic& characteristic, Finished finished) {
    m_notifying.insert(characteristic.handle, characteristic);
    callCharacteristic(characteristic, "StartNotify", {},
                       [finished = std::move(finished)](const QDBusMessage& reply) { finished(errorOf(reply)); });
}

}
