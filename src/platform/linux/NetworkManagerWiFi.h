/// Wi-Fi facts from NetworkManager, through `nmcli`. On a computer without it there are none.
#pragma once

#include "platform/NetworkFacts.h"
#include "platform/WiFiCredentialHelper.h"

namespace corvane {

class NetworkManagerWiFi final : public WiFiCredentialHelper {
public:
    NetworkManagerWiFi(ProcessRunner& tools, const NetworkFacts& network) : m_tools(tools), m_network(network) {}

    std::optional<QString> wifiInterfaceName() const override;
    std::optional<QString> getCurrentSSID() const override;
    std::optional<QString> ssidOfInterface(const QString& interfaceName) const override;
    bool canReadPasswords() const override { return true; }
    std::optional<QString> getWiFiPassword(const QString& ssid) const override;
    Gateway getNetworkGateway(const QString& ssid) const override;

private:
    struct Device {
        QString name;
        QString profile; // The UUID of its connection; empty when it has joined no network.
    };

    /// Those that have joined a network first.
    [[nodiscard]] QList<Device> devices() const;
    [[nodiscard]] std::optional<QString> ssidOfProfile(const QString& profile) const;
    [[nodiscard]] QStringList ask(const QStringList& arguments, Duration timeout = 10s) const;

    ProcessRunner& m_tools;
    const NetworkFacts& m_network;
};

}
