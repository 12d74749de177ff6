/// Bluetooth Classic devices and their serial ports, in memory. Change and read the devices only while no exchange
/// is running.
#pragma once

#include "platform/BluetoothSerialPorts.h"
#include "platform/ClassicBluetooth.h"

#include <deque>
#include <mutex>

namespace corvane::test {

struct FakeClassicDevice : ClassicDevice {
    QString pin = "0000";
    bool isInRange = true;
    bool finishesPairing = true;
    bool canBeForgotten = true;
    bool drains = true;
    std::optional<qsizetype> roomForBytes; // Writes beyond it are refused for ever.
    QByteArray staleInput;                 // Waits in the port when it is next opened.
    QList<QByteArray> replies;             // One for each later exchange; the last is repeated.

    int pairingAttempts = 0;
    int connections = 0;
    QByteArray received;
};

class FakeClassicBluetooth final : public ClassicBluetooth, public BluetoothSerialPorts {
public:
    FakeClassicDevice& addPrinter(const QString& mac, bool isPaired = true);

    [[nodiscard]] std::optional<QList<ClassicDevice>> pairedDevices() const override;
    QCoro::Task<std::optional<ClassicDevice>> deviceAt(QString address) override;
    BluetoothActivity startInquiry(std::function<void(const ClassicDevice&)> found) override;
    BluetoothActivity startPairing(const QString& address, const QString& pin,
                                   std::function<void(int status)> finished) override;
    bool forget(const QString& address) override;
    QCoro::Task<int> openConnection(QString address, std::chrono::milliseconds timeout) override;
    QCoro::Task<int> closeConnection(QString address, std::chrono::milliseconds timeout) override;

    /// A paired device's port goes by the device's address.
    [[nodiscard]] std::optional<QString> resolveBluetoothSerialDevice(const QString& btMac,
                                                                      const QString& modelHint) const override;
    Opened open(const QString& port) override;

    std::deque<FakeClassicDevice> devices;
    bool isListReadable = true;

private:
    [[nodiscard]] FakeClassicDevice* find(const QString& address);

    mutable std::mutex m_mutex; // The paired list is read from any thread.
};

}
