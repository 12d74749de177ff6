/*
 * Plays the BLE side of the system from FakeBLEDevice records that a test fills in and inspects. A
 * scan or a lookup yields an identifier, connectTo wraps the matching device in a FakeConnection,
 * and that connection takes its behaviour from the device and records there what it was sent. Its
 * answers are queued through soon, whereas notify and dropConnection emit at once. Connections and
 * pending scan reports refer to entries of devices, so these must stay in place while either is in
 * use.
 */
#include "platform/fakes/FakeBLECentral.h"

#include "core/Compose.h"

#include <algorithm>

namespace corvane::test {

namespace {

const GattCharacteristic dataIn{
    .handle = "in", .uuid = "49535343-8841-43F4-A8D4-ECBE34729BB3", .canWrite = true, .canWriteWithoutResponse = true};
const GattCharacteristic dataOut{.handle = "out", .uuid = "49535343-1E4D-4BD9-BA61-23C647249616", .canNotify = true};

// Queuing on context lets the caller connect its signals before the action runs, and Qt discards
// the action if context is destroyed first.
void soon(QObject* context, std::function<void()> action) {
    QMetaObject::invokeMethod(context, std::move(action), Qt::QueuedConnection);
}

class FakeConnection final : public BLEConnection {
public:
    explicit FakeConnection(FakeBLEDevice& device) : m_device(device) {
        ++device.connections;
        device.connection = this;
        // The counter drops at every attempt, refused or not. Set to 2, it refuses the attempts
        // that see 2 and 1, and the third sees 0 and connects.
        if (device.connectionsToRefuse-- > 0)
            soon(this, [this] { emit connectFailed("refused"); });
        else
            soon(this, [this] { emit connected(); });
    }

    void discoverServices(const QStringList& wanted) override {
        QList<GattService> services = m_device.services;
        // An empty filter keeps every service. The removal works on a copy, so the device's own
        // list stays whole.
        services.removeIf([&](const GattService& each) { return !wanted.isEmpty() && !wanted.contains(each.uuid); });
        soon(this, [this, services] { emit servicesDiscovered(services); });
    }

    int maximumWriteLength(const GattCharacteristic&) const override { return m_device.maximumWriteLength; }

    void write(const GattCharacteristic& characteristic, const QByteArray& bytes, WriteType type,
               Finished finished) override {
        using enum FakeBLEDevice::Acknowledgement;
        // Only writes with response use up an entry of acknowledgements. A rejected write is
        // reported but not recorded, and a withheld one is recorded but its finished is never
        // called.
        auto answer = given;
        if (type == WriteType::withoutResponse && m_device.losesUnacknowledgedWrites)
            answer = rejected;
        else if (type == WriteType::withResponse && !m_device.acknowledgements.isEmpty())
            answer = m_device.acknowledgements.takeFirst();

        if (answer == rejected)
            return soon(this, [finished] { finished("not permitted"); });
        m_device.writes.append({characteristic.uuid, bytes, type});
        if (answer == given)
            soon(this, [finished] { finished(std::nullopt); });
        // The order of the tests matters: a write made before notifications are enabled must not
        // use up the one reply. The reply is queued after finished, so the writer hears of its
        // write first.
        if (m_isNotifying && !m_device.reply.isEmpty() && !std::exchange(m_hasReplied, true))
            soon(this, [this] { m_device.notify(m_device.reply); });
    }

    void read(const GattCharacteristic& characteristic, std::function<void(const QByteArray&)> received) override {
        // The value is looked up now, not on delivery; a UUID without an entry reads as an empty
        // array.
        soon(this, [received, value = m_device.values.value(characteristic.uuid)] { received(value); });
    }

    void enableNotifications(const GattCharacteristic&, Finished finished) override {
        m_isNotifying = true;
        soon(this, [finished] { finished(std::nullopt); });
    }

private:
    FakeBLEDevice& m_device;
    bool m_isNotifying = false;
    bool m_hasReplied = false;
};

}

QByteArray FakeBLEDevice::received() const {
    QByteArray bytes;
    for (const Write& write : writes)
        bytes += write.bytes;
    return bytes;
}

void FakeBLEDevice::notify(const QByteArray& value) const {
    emit connection->notified(dataOut, value);
}

void FakeBLEDevice::dropConnection() const {
    emit connection->disconnected();
}

FakeBLEDevice& FakeBLECentral::addPrinter(const QString& mac) {
    const QString uart = "49535343-FE7D-4AE5-8FA9-9FAFD205E455";
    // A deque keeps references valid when more is appended, so earlier printers can still be used
    // after this call. The identifiers count from DEVICE-1.
    return devices.emplace_back(FakeBLEDevice{
        .peripheral = {.identifier = compose("DEVICE-{}", devices.size() + 1),
                       .name = "TQ7731",
                       .rssi = -60,
                       .advertisedServices = {uart}},
        .services = {{uart, {dataIn, dataOut}}, {"180A", {{.handle = "serial", .uuid = "2A25", .canRead = true}}}},
        .values = {{"2A25", mac.toUtf8()}},
    });
}

BluetoothActivity FakeBLECentral::scan(const QStringList& services,
                                       std::function<void(const BLEPeripheral&)> discovered) {
    ++scans;
    auto activity = std::make_unique<QObject>();
    for (const FakeBLEDevice& device : devices) {
        const auto isWanted = [&](const QString& uuid) { return services.contains(uuid); };
        // One matching service is enough. Destroying the returned activity cancels the reports
        // still queued on it.
        if (services.isEmpty() || std::ranges::any_of(device.peripheral.advertisedServices, isWanted))
            soon(activity.get(), [discovered, &device] { discovered(device.peripheral); });
    }
    return activity;
}

std::optional<BLEPeripheral> FakeBLECentral::knownPeripheral(const QString& identifier) const {
    for (const FakeBLEDevice& device : devices) {
        if (device.peripheral.identifier == identifier)
            return device.peripheral;
    }
    return std::nullopt;
}

std::unique_ptr<BLEConnection> FakeBLECentral::connectTo(const QString& identifier) {
    const auto isAsked = [&](const FakeBLEDevice& device) { return device.peripheral.identifier == identifier; };
    // The identifier has to belong to a device in the list, since the result of the search is used
    // directly.
    return std::make_unique<FakeConnection>(*std::find_if(devices.begin(), devices.end(), isAsked));
}

}
