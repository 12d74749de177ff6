/// BLE devices in memory. Everything answers on the next turn of the event loop.
#pragma once

#include "platform/BLECentral.h"

#include <QHash>
#include <QPointer>

#include <deque>

namespace corvane::test {

struct FakeBLEDevice {
    enum class Acknowledgement { given, rejected, withheld };

    struct Write {
        QString uuid;
        QByteArray bytes;
        BLEConnection::WriteType type;
    };

    /// The bytes of every write that was not rejected.
    [[nodiscard]] QByteArray received() const;

    /// While it is connected.
    void notify(const QByteArray& value) const;
    void dropConnection() const;

    BLEPeripheral peripheral;
    QList<GattService> services;
    QHash<QString, QByteArray> values; // What reading a characteristic gives, by UUID.
    int maximumWriteLength = 182;
    int connectionsToRefuse = 0;
    bool losesUnacknowledgedWrites = false;
    QList<Acknowledgement> acknowledgements; // For the next writes with response; later ones are acknowledged.
    QByteArray reply;                        // Notified after the first write of each connection.

    int connections = 0;
    QList<Write> writes;
    QPointer<BLEConnection> connection;
};

class FakeBLECentral final : public BLECentral {
public:
    /// A printer with the UART-style service, which gives `mac` as its serial number. Scans report devices in the
    /// order in which they were added.
    FakeBLEDevice& addPrinter(const QString& mac);

    BluetoothActivity scan(const QStringList& services, std::function<void(const BLEPeripheral&)> discovered) override;
    [[nodiscard]] std::optional<BLEPeripheral> knownPeripheral(const QString& identifier) const override;
    std::unique_ptr<BLEConnection> connectTo(const QString& identifier) override;

    std::deque<FakeBLEDevice> devices;
    int scans = 0;
};

}
