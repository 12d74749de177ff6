/// Pairs devices, and is the agent that BlueZ asks for their PINs. It is registered only while a pairing runs, never
/// as the default agent, and rejects every request that is not about a device being paired.
#pragma once

#include "platform/linux/bluez/BlueZCallee.h"

#include <QHash>

namespace corvane {

class BlueZPairingAgent final : public BlueZCallee {
public:
    explicit BlueZPairingAgent(BlueZBus& bus) : BlueZCallee(bus, "/com/velmora/corvane/agent") {}

    [[nodiscard]] BluetoothActivity pair(const QString& device, const QString& pin,
                                         std::function<void(int status)> finished);

private:
    std::optional<QVariantList> answer(const QDBusMessage& call, const QString& device) override;

    QHash<QString, QString> m_pins; // By device.
};

}
