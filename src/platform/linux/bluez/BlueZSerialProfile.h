/// Serial links through BlueZ, which connects a device by its address and hands us the socket. A port's name is that
/// address. Connecting and disconnecting belong to the main thread.
///
/// BlueZ lets only one client at a time have the serial profile, so it is registered only while a link is wanted:
/// that is what lets the windowed application and the agent take turns.
#pragma once

#include "core/Clock.h"
#include "core/UniqueFd.h"
#include "platform/BluetoothSerialPorts.h"
#include "platform/linux/bluez/BlueZCallee.h"

#include <QCoroTask>

#include <map>

namespace corvane {

class BlueZSerialProfile final : public BlueZCallee, public BluetoothSerialPorts {
public:
    BlueZSerialProfile(BlueZBus& bus, Clock& clock);

    /// Both give a status.
    QCoro::Task<int> connectDevice(QString device, Duration timeout);
    QCoro::Task<int> disconnectDevice(QString device, Duration timeout);

    /// Any thread.
    [[nodiscard]] bool hasLink(const QString& device) const;

    [[nodiscard]] std::optional<QString> resolveBluetoothSerialDevice(const QString& btMac,
                                                                      const QString& modelHint) const override;
    [[nodiscard]] Opened open(const QString& port) override;

private:
    std::optional<QVariantList> answer(const QDBusMessage& call, const QString& device) override;
    QCoro::Task<int> statusOf(BlueZBus::Call call, Deadline deadline, QList<int> passingStatuses = {});
    bool dropLink(const QString& device);
    void unregisterIfIdle();

    Clock& m_clock;
    QStringList m_changing; // The devices that are being connected or disconnected.

    mutable std::mutex m_mutex;
    std::map<QString, UniqueFd> m_links; // By device.
};

}
