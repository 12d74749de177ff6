/*
 * Offers the printer as a GATT device. Connecting opens the link, and a moment later
 * `resolveServices` adds the services and characteristics. Writes wait in `m_writes` until `pump`
 * has fed them to the session, and each D-Bus call is answered only after its last byte; replies
 * go out as changes of a characteristic's value. Closing the link clears the state of the
 * connection.
 */
#include "printer-sim/bluez/LowEnergyDevice.h"

#include <QDBusArgument>
#include <QDBusMetaType>

namespace corvane::sim::bluez {

namespace {

using namespace std::chrono_literals;

constexpr char uartService[] = "49535343-fe7d-4ae5-8fa9-9fafd205e455";
constexpr char dataOutPath[] = "/service0020/char0023";
// What ATT puts before the value in each write or notification: an MTU of 185 leaves 182 bytes.
constexpr int headerSize = 3;
constexpr auto resolvingTime = 10ms;
constexpr auto disconnectingTime = 50ms;

// Puts a 16-bit number into the Bluetooth base UUID: "180a" gives
// 0000180a-0000-1000-8000-00805f9b34fb.
QString standardUuid(const char* number) {
    return QString("0000") + number + "-0000-1000-8000-00805f9b34fb";
}

}

ObjectTree::Object LowEnergyDevice::describe() {
    using DataByMaker = QMap<quint16, QDBusVariant>;
    // Qt can't send this map over D-Bus until its type is registered. Registering it again does no
    // harm.
    qDBusRegisterMetaType<DataByMaker>();
    const DataByMaker advertised{{0xFFF0, QDBusVariant(QByteArray("TV"))}};
    return {.properties = {{"UUIDs", QStringList{uartService}},
                           {"ManufacturerData", QVariant::fromValue(advertised)},
                           {"ServicesResolved", false}},
            .methods = {{"Connect", std::bind_front(&LowEnergyDevice::connectDevice, this)},
                        {"Disconnect", std::bind_front(&LowEnergyDevice::disconnectDevice, this)}}};
}

void LowEnergyDevice::connectDevice(const QDBusMessage& call) {
    if (!isReachable())
        return m_objects.fail(call, "Failed", "le-connection-abort-by-local");
    if (!hasLink()) {
        openLink();
        QTimer::singleShot(resolvingTime, this, &LowEnergyDevice::resolveServices);
    }
    // The reply does not wait for the services; a client has to watch ServicesResolved for them.
    // Connecting twice succeeds without a second link.
    m_objects.reply(call);
}

void LowEnergyDevice::disconnectDevice(const QDBusMessage& call) {
    // The link stays up during the delay, so bytes still move until it closes.
    QTimer::singleShot(disconnectingTime, this, [this, call] {
        closeLink();
        m_objects.reply(call);
    });
}

void LowEnergyDevice::closeLink() {
    if (!hasLink())
        return;
    // An acknowledged write that is still open fails here, including one whose acknowledgement was
    // withheld.
    if (const auto request = std::exchange(m_request, std::nullopt))
        m_objects.fail(*request, "Failed", "Not connected");
    m_writes.clear();
    // `withholdsAcknowledgement` counts within one connection.
    m_requestCount = 0;
    m_isNotifying = false;
    m_objects.set(path, "ServicesResolved", false);
    Device::closeLink();
    for (const char* service : {"/service0001", "/service0010", "/service0020"})
        m_objects.remove(path + service);
}

void LowEnergyDevice::resolveServices() {
    // The link may have closed during the delay.
    if (!hasLink())
        return;
    const auto service = [this](const char* at, const QString& uuid) {
        m_objects.add(path + at, {"org.bluez.GattService1", {{"UUID", uuid}}});
    };
    const auto characteristic = [this](const char* at, const QString& uuid, const QStringList& flags,
                                       const char* methodName, ObjectTree::Method method) {
        m_objects.add(path + at, {"org.bluez.GattCharacteristic1",
                                  {{"UUID", uuid}, {"Flags", flags}, {"MTU", QVariant::fromValue(quint16(module.mtu))}},
                                  {{methodName, std::move(method)}}});
    };
    const auto constant = [&](const char* at, const char* number, const QString& text) {
        // The text is captured when the services are resolved, so it stays the same for the whole
        // connection.
        characteristic(at, standardUuid(number), {"read"}, "ReadValue", [this, text](const QDBusMessage& call) {
            m_objects.set(call.path(), "Value", text.toUtf8());
            m_objects.reply(call, {text.toUtf8()});
        });
    };

    service("/service0001", standardUuid("1800"));
    constant("/service0001/char0002", "2a00", printer.identity().bluetoothName());
    service("/service0010", standardUuid("180a"));
    constant("/service0010/char0011", "2a25", module.serialNumber.value_or(printer.identity().bluetoothMac));
    service("/service0020", uartService);
    characteristic("/service0020/char0021", "49535343-8841-43f4-a8d4-ecbe34729bb3", {"write", "write-without-response"},
                   "WriteValue", std::bind_front(&LowEnergyDevice::writeValue, this));
    characteristic(dataOutPath, "49535343-1e4d-4bd9-ba61-23c647249616", {"notify"}, "StartNotify",
                   [this](const QDBusMessage& call) {
                       m_isNotifying = true;
                       m_objects.reply(call);
                   });
    // Comes last, since it tells clients that all the objects above are there.
    m_objects.set(path, "ServicesResolved", true);
}

void LowEnergyDevice::writeValue(const QDBusMessage& call) {
    const QByteArray bytes = call.arguments().value(0).toByteArray();
    const bool isRequest = qdbus_cast<QVariantMap>(call.arguments().value(1)).value("type") == "request";
    // While an acknowledged write is open, every further write is refused, acknowledged or not.
    if (m_request)
        return m_objects.fail(call, "InProgress");
    // With an MTU of 185, 182 bytes pass and 183 are refused.
    if (bytes.size() > module.mtu - headerSize)
        return m_objects.fail(call, "InvalidValueLength");
    // Stored before `pumpNow`, which may answer the write and clear it at once.
    if (isRequest)
        m_request = call;
    m_writes.push_back({call, bytes, isRequest});
    pumpNow();
}

void LowEnergyDevice::pump(Session& session) {
    while (!m_writes.empty() && session.room() > 0 && session.link() == Session::Link::up) {
        Write& write = m_writes.front();
        const QByteArray taken = write.remaining.left(session.room());
        session.write(taken);
        // The printer took only part: with room for 100 of 182 bytes, 82 stay at the front, and
        // the call is answered when they have gone too.
        if (!write.remaining.remove(0, taken.size()).isEmpty())
            break;
        // Only acknowledged writes are counted. With `withholdsAcknowledgement` at 2, the first is
        // answered; the second reaches the printer but gets no reply, and `m_request` stays set,
        // so later writes fail until the link closes. If unset, it equals no count.
        if (!write.isRequest || ++m_requestCount != module.withholdsAcknowledgement) {
            m_objects.reply(write.call);
            if (write.isRequest)
                m_request.reset();
        }
        m_writes.pop_front();
    }
    // Read even if nobody has called StartNotify; such a reply is lost.
    const QByteArray reply = session.read();
    // Cuts the reply to what one notification holds: at an MTU of 185, 400 bytes go out as 182,
    // 182 and 36.
    for (qsizetype at = 0; m_isNotifying && at < reply.size(); at += module.mtu - headerSize)
        m_objects.set(path + dataOutPath, "Value", reply.mid(at, module.mtu - headerSize));
}

}
