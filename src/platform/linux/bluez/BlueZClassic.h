/// Bluetooth Classic through BlueZ. A device's connection is this process's serial link to it; BlueZ drops the radio
/// link by itself once nothing uses it.
#pragma once

#include "platform/ClassicBluetooth.h"
#include "platform/linux/bluez/BlueZDiscovery.h"
#include "platform/linux/bluez/BlueZPairingAgent.h"
#include "platform/linux/bluez/BlueZSerialProfile.h"

namespace corvane {

class BlueZClassic final : public ClassicBluetooth {
public:
    BlueZClassic(BlueZBus& bus, BlueZDiscovery& discovery, BlueZSerialProfile& serialProfile, Clock& clock)
        : m_bus(bus), m_discovery(discovery), m_serialProfile(serialProfile), m_clock(clock), m_agent(bus) {}

    [[nodiscard]] std::optional<QList<ClassicDevice>> pairedDevices() const override;
    QCoro::Task<std::optional<ClassicDevice>> deviceAt(QString address) override;
    [[nodiscard]] BluetoothActivity startInquiry(std::function<void(const ClassicDevice&)> found) override;
    [[nodiscard]] BluetoothActivity startPairing(const QString& address, const QString& pin,
                                                 std::function<void(int status)> finished) override;
    bool forget(const QString& address) override;
    QCoro::Task<int> openConnection(QString address, std::chrono::milliseconds timeout) override;
    QCoro::Task<int> closeConnection(QString address, std::chrono::milliseconds timeout) override;

private:
    [[nodiscard]] ClassicDevice describe(const QString& path) const;

    BlueZBus& m_bus;
    BlueZDiscovery& m_discovery;
    BlueZSerialProfile& m_serialProfile;
    Clock& m_clock;
    BlueZPairingAgent m_agent;
};

}
