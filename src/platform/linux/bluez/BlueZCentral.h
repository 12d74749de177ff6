/// Bluetooth Low Energy through BlueZ. A device's identifier is its address.
#pragma once

#include "core/Clock.h"
#include "platform/BLECentral.h"
#include "platform/linux/bluez/BlueZDiscovery.h"

#include <map>

namespace corvane {

class BlueZCentral final : public QObject, public BLECentral {
public:
    // The bus, the discovery and the clock are kept by reference and must outlive this object.
    BlueZCentral(BlueZBus& bus, BlueZDiscovery& discovery, Clock& clock)
        : m_bus(bus), m_discovery(discovery), m_clock(clock) {}

    [[nodiscard]] BluetoothActivity scan(const QStringList& services,
                                         std::function<void(const BLEPeripheral&)> discovered) override;
    [[nodiscard]] std::optional<BLEPeripheral> knownPeripheral(const QString& identifier) const override;
    // Never null: for an unknown identifier the connection itself reports the failure.
    [[nodiscard]] std::unique_ptr<BLEConnection> connectTo(const QString& identifier) override;

private:
    void disconnectFrom(const QString& path);

    BlueZBus& m_bus;
    BlueZDiscovery& m_discovery;
    Clock& m_clock;
    // The latest Disconnect sent to each device, which connectTo() waits for if it is still
    // listed.
    std::map<QString, QDBusPendingCall> m_lastDisconnects; // By path.
};

}
