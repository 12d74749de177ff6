/// Finding Bluetooth Low Energy devices and talking GATT to them. Main thread only, and nothing here blocks.
///
/// UUIDs are upper-case texts: four digits for a 16-bit one ("180A"), the hyphenated form for any other. Callbacks
/// and signals come from the event loop, never from inside the call that asks for them.
#pragma once

#include "platform/BluetoothRadio.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace corvane {

struct BLEPeripheral {
    QString identifier;
    QString name; // Empty when the device tells none.
    int rssi = 0;
    QStringList advertisedServices;
    QByteArray manufacturerData;
};

struct GattCharacteristic {
    QString handle; // Tells apart two characteristics with one UUID.
    QString uuid;
    bool canRead = false;
    bool canWrite = false;
    bool canWriteWithoutResponse = false;
    bool canNotify = false;
    bool canIndicate = false;
};

struct GattService {
    QString uuid;
    QList<GattCharacteristic> characteristics;
};

/// One connection, from the request to connect on. Destroying it, which any of its signals and callbacks may do,
/// disconnects; nothing is called afterwards.
class BLEConnection : public QObject {
    Q_OBJECT

public:
    enum class WriteType { withResponse, withoutResponse };

    /// Gets the system's description of what went wrong, or nothing on success.
    using Finished = std::function<void(const std::optional<QString>& error)>;

    /// Ends in `servicesDiscovered` or `serviceDiscoveryFailed`. An empty list asks for every service.
    virtual void discoverServices(const QStringList& wanted) = 0;

    /// How many bytes one write without response carries.
    [[nodiscard]] virtual int maximumWriteLength(const GattCharacteristic& characteristic) const = 0;

    /// A write with response finishes when the device acknowledges it, which may be never; one without, when the
    /// system has taken it and has room for the next.
    virtual void write(const GattCharacteristic& characteristic, const QByteArray& bytes, WriteType type,
                       Finished finished) = 0;

    /// A read that fails gives an empty value.
    virtual void read(const GattCharacteristic& characteristic, std::function<void(const QByteArray&)> received) = 0;

    virtual void enableNotifications(const GattCharacteristic& characteristic, Finished finished) = 0;

signals:
    void connected();
    void connectFailed(const QString& error);
    void disconnected();
    void servicesDiscovered(const QList<corvane::GattService>& services);
    void serviceDiscoveryFailed(const QString& error);
    void notified(const corvane::GattCharacteristic& characteristic, const QByteArray& value);
};

class BLECentral {
public:
    virtual ~BLECentral() = default;

    /// Reports, once each, the devices that advertise any of `services`; with an empty list, all devices.
    [[nodiscard]] virtual BluetoothActivity scan(const QStringList& services,
                                                 std::function<void(const BLEPeripheral&)> discovered) = 0;

    /// A device of an earlier scan, if the system can still connect to it without scanning.
    [[nodiscard]] virtual std::optional<BLEPeripheral> knownPeripheral(const QString& identifier) const = 0;

    [[nodiscard]] virtual std::unique_ptr<BLEConnection> connectTo(const QString& identifier) = 0;
};

}
