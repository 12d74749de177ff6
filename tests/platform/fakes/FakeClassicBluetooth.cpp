/*
 * Plays classic Bluetooth from a list of devices whose settings decide how each request ends. The
 * usual path is pairing, then openConnection, then resolveBluetoothSerialDevice for the port name
 * and open for a FakePort. That port works directly on its device, where the written bytes gather
 * for the test to inspect.
 */
#include "platform/fakes/FakeClassicBluetooth.h"

#include "core/Mac.h"

#include <cerrno>

namespace corvane::test {

namespace {

class FakePort final : public SerialPort {
public:
    // Stale input is moved out of the device, so only the first port opened afterwards reads it.
    explicit FakePort(FakeClassicDevice& device) : m_device(device), m_input(std::exchange(device.staleInput, {})) {}

    QByteArray read(qsizetype maxSize) override {
        QByteArray bytes = m_input.left(maxSize);
        m_input.remove(0, bytes.size());
        return bytes;
    }

    Written write(QByteArrayView bytes) override {
        // roomForBytes limits the total the device has received, across all its ports. With room
        // for 10 and 8 received, a write of 5 takes 2 and the next one fails with try again.
        // Without a limit each call takes up to 1000, so 2500 bytes need three writes.
        const qsizetype room = m_device.roomForBytes ? *m_device.roomForBytes - m_device.received.size() : 1000;
        if (room <= 0)
            return {.error = std::errc::resource_unavailable_try_again};
        const QByteArrayView taken = bytes.first(std::min(room, bytes.size()));
        m_device.received.append(taken);
        return {.count = taken.size()};
    }

    bool drain(Duration) override {
        // A reply becomes readable only through drain, even one that returns false. The last reply
        // stays in the list and repeats: with A and B queued, the first drain gives A and each
        // later one B.
        if (!m_device.replies.isEmpty())
            m_input += m_device.replies.size() > 1 ? m_device.replies.takeFirst() : m_device.replies.first();
        return m_device.drains;
    }

private:
    FakeClassicDevice& m_device;
    QByteArray m_input;
};

}

FakeClassicDevice& FakeClassicBluetooth::addPrinter(const QString& mac, bool isPaired) {
    const std::scoped_lock lock(m_mutex);
    return devices.emplace_back(FakeClassicDevice{
        ClassicDevice{.address = mac, .name = "TQ7731M", .majorClass = 6, .minorClass = 4, .isPaired = isPaired}});
}

// Takes no lock itself, because callers such as startPairing and open already hold the mutex.
FakeClassicDevice* FakeClassicBluetooth::find(const QString& address) {
    for (FakeClassicDevice& device : devices) {
        if (macKey(device.address) == macKey(address))
            return &device;
    }
    return nullptr;
}

std::optional<QList<ClassicDevice>> FakeClassicBluetooth::pairedDevices() const {
    const std::scoped_lock lock(m_mutex);
    // No value means that the list could not be read, which differs from an empty list, where
    // nothing is paired.
    if (!isListReadable)
        return std::nullopt;
    QList<ClassicDevice> paired;
    for (const ClassicDevice& device : devices) {
        if (device.isPaired)
            paired.append(device);
    }
    return paired;
}

QCoro::Task<std::optional<ClassicDevice>> FakeClassicBluetooth::deviceAt(QString address) {
    const FakeClassicDevice* device = find(address);
    co_return (device && device->isInRange) ? std::optional<ClassicDevice>(*device) : std::nullopt;
}

BluetoothActivity FakeClassicBluetooth::startInquiry(std::function<void(const ClassicDevice&)> found) {
    auto activity = std::make_unique<QObject>();
    for (const FakeClassicDevice& device : devices) {
        // bind_front copies the device, so the report shows it as it was when the inquiry started.
        if (device.isInRange)
            QMetaObject::invokeMethod(activity.get(), std::bind_front(found, device), Qt::QueuedConnection);
    }
    return activity;
}

BluetoothActivity FakeClassicBluetooth::startPairing(const QString& address, const QString& pin,
                                                     std::function<void(int)> finished) {
    const std::scoped_lock lock(m_mutex);
    FakeClassicDevice* device = find(address);
    ++device->pairingAttempts;
    auto activity = std::make_unique<QObject>();
    // If pairing does not finish, the attempt is still counted but finished is never called.
    // Otherwise the pairing takes effect before this returns and only the report is queued; a
    // wrong PIN also unpairs a device that was paired.
    if (device->finishesPairing) {
        device->isPaired = pin == device->pin;
        QMetaObject::invokeMethod(activity.get(), std::bind_front(finished, device->isPaired ? 0 : EACCES),
                                  Qt::QueuedConnection);
    }
    return activity;
}

// The result is true even when nothing was forgotten, so pairedDevices has to show whether it
// worked.
bool FakeClassicBluetooth::forget(const QString& address) {
    const std::scoped_lock lock(m_mutex);
    if (FakeClassicDevice* device = find(address); device && device->canBeForgotten)
        device->isPaired = device->isConnected = false;
    return true;
}

QCoro::Task<int> FakeClassicBluetooth::openConnection(QString address, std::chrono::milliseconds) {
    const std::scoped_lock lock(m_mutex);
    FakeClassicDevice* device = find(address);
    if (!device->isInRange)
        co_return EHOSTDOWN;
    // Counts only the attempts that succeed, as a device out of range has already returned
    // EHOSTDOWN.
    ++device->connections;
    device->isConnected = true;
    co_return 0;
}

QCoro::Task<int> FakeClassicBluetooth::closeConnection(QString address, std::chrono::milliseconds) {
    const std::scoped_lock lock(m_mutex);
    if (FakeClassicDevice* device = find(address))
        device->isConnected = false;
    co_return 0;
}

std::optional<QString> FakeClassicBluetooth::resolveBluetoothSerialDevice(const QString& btMac, const QString&) const {
    const auto device = pairedDevice(btMac);
    // The device's address doubles as its port name, which is why open can pass the port to find.
    return device ? std::optional(device->address) : std::nullopt;
}

BluetoothSerialPorts::Opened FakeClassicBluetooth::open(const QString& port) {
    const std::scoped_lock lock(m_mutex);
    FakeClassicDevice* device = find(port);
    if (!device->isConnected)
        return std::errc::not_connected;
    return std::make_unique<FakePort>(*device);
}

}
