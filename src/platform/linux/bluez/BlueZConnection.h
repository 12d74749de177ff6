/// A GATT connection to one of BlueZ's devices. Main thread only.
#pragma once

#include "core/Clock.h"
#include "platform/BLECentral.h"
#include "platform/linux/bluez/BlueZBus.h"

#include <QHash>

namespace corvane {

class BlueZConnection final : public BLEConnection {
public:
    BlueZConnection(BlueZBus& bus, Clock& clock, QString devicePath);

    void open();

    void discoverServices(const QStringList& wanted) override;
    [[nodiscard]] int maximumWriteLength(const GattCharacteristic& characteristic) const override;
    void write(const GattCharacteristic& characteristic, const QByteArray& bytes, WriteType type,
               Finished finished) override;
    void read(const GattCharacteristic& characteristic, std::function<void(const QByteArray&)> received) override;
    void enableNotifications(const GattCharacteristic& characteristic, Finished finished) override;

private:
    void handleChange(const QString& path, const QVariantMap& changed);
    void reportServicesIfResolved();
    void handleDisconnect();
    void callCharacteristic(const GattCharacteristic& characteristic, const char* method, const QVariantList& arguments,
                            BlueZBus::OnReply onReply);

    BlueZBus& m_bus;
    const QString m_path;
    bool m_isConnected = false;
    QStringList m_wantedServices;
    Timer m_resolutionTimeout; // Active while the services are awaited.
    QHash<QString, GattCharacteristic> m_notifying;
};

}
