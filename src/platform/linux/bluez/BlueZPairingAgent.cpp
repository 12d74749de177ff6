#include "platform/linux/bluez/BlueZPairingAgent.h"

#include "core/Text.h"

namespace corvane {

namespace {

constexpr char agentManager[] = "org.bluez.AgentManager1";
constexpr qsizetype longestPin = 16;

}

BluetoothActivity BlueZPairingAgent::pair(const QString& device, const QString& pin,
                                          std::function<void(int)> finished) {
    if (m_pins.contains(device))
        return nullptr;
    if (m_pins.isEmpty())
        bus().send({BlueZ::managerPath, agentManager, "RegisterAgent", {pathArgument(), "KeyboardDisplay"}});
    m_pins.insert(device, QString::fromUtf8(pin.toUtf8().left(longestPin)));

    auto activity = std::make_unique<QObject>();
    const QDBusPendingCall pairing = bus().send({device, BlueZ::deviceInterface, "Pair"});
    BlueZBus::whenFinished(pairing, activity.get(), [finished = std::move(finished)](const QDBusMessage& reply) {
        finished(BlueZ::statusOf(reply));
    });
    connect(activity.get(), &QObject::destroyed, this, [this, device, pairing] {
        if (!pairing.isFinished())
            bus().send({device, BlueZ::deviceInterface, "CancelPairing"});
        m_pins.remove(device);
        if (m_pins.isEmpty())
            bus().send({BlueZ::managerPath, agentManager, "UnregisterAgent", {pathArgument()}});
    });
    return activity;
}

std::optional<QVariantList> BlueZPairingAgent::answer(const QDBusMessage& call, const QString& device) {
    const QString method = call.member();
    if (method == "Release" || method == "Cancel")
        return QVariantList();
    if (!m_pins.contains(device))
        return std::nullopt;

    const QString pin = m_pins.value(device);
    if (method == "RequestPinCode")
        return QVariantList{pin};
    if (const auto passkey = parseInteger(pin); passkey && method == "RequestPasskey")
        return QVariantList{quint32(*passkey)};
    if (method == "RequestConfirmation" || method == "RequestAuthorization")
        return QVariantList();
    return std::nullopt;
}

}
