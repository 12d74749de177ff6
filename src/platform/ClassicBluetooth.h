/// Bluetooth Classic devices: the paired list, inquiry, pairing and the connection. Main thread only, except for the
/// paired list, and nothing here blocks. Addresses are taken in any notation. A status is 0 for success and
/// otherwise a number of the system's own.
#pragma once

#include "platform/BluetoothRadio.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

struct ClassicDevice {
    QString address;
    QString name; // Empty when the device tells none.
    int majorClass = 0;
    int minorClass = 0;
    bool isPaired = false;
    bool isConnected = false; // So that this process could send to it at once.
};

class ClassicBluetooth {
public:
    virtual ~ClassicBluetooth() = default;

    /// Nothing when the list cannot be read. Callable from any thread.
    [[nodiscard]] virtual std::optional<QList<ClassicDevice>> pairedDevices() const = 0;
    [[nodiscard]] std::optional<ClassicDevice> pairedDevice(const QString& address) const;

    /// The device, made ready for `startPairing`, which may take some seconds of looking for it.
    virtual QCoro::Task<std::optional<ClassicDevice>> deviceAt(QString address) = 0;

    /// Reports each device in range, and again when its name arrives late. Null when no inquiry can be started.
    [[nodiscard]] virtual BluetoothActivity startInquiry(std::function<void(const ClassicDevice&)> found) = 0;

    /// Answers this device's requests, and no other's, with `pin` or a confirmation. Null when no pairing can be
    /// started.
    [[nodiscard]] virtual BluetoothActivity startPairing(const QString& address, const QString& pin,
                                                         std::function<void(int status)> finished) = 0;

    /// Asks the system to drop the pairing and any connection; the paired list tells whether it did. False when there
    /// is no way to ask.
    virtual bool forget(const QString& address) = 0;

    /// Both give a status, at the latest after `timeout`.
    virtual QCoro::Task<int> openConnection(QString address, std::chrono::milliseconds timeout) = 0;
    virtual QCoro::Task<int> closeConnection(QString address, std::chrono::milliseconds timeout) = 0;
};

}
