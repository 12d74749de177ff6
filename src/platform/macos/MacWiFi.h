/// Wi-Fi facts from `networksetup`, `ipconfig` and the keychain.
#pragma once

#include "platform/NetworkFacts.h"
#include "platform/WiFiCredentialHelper.h"

namespace corvane {

class MacWiFi final : public WiFiCredentialHelper {
public:
    MacWiFi(ProcessRunner& tools, const NetworkFacts& network, int macOSMajorVersion)
        : m_tools(tools), m_network(network), m_macOSMajorVersion(macOSMajorVersion) {}

    std::optional<QString> wifiInterfaceName() const override;
    std::optional<QString> getCurrentSSID() const override;
    std::optional<QString> ssidOfInterface(const QString& interfaceName) const override;
    bool canReadPasswords() const override;
    std::optional<QString> getWiFiPassword(const QString& ssid) const override;
    Gateway getNetworkGateway(const QString& ssid) const override;

private:
    [[nodiscard]] QString networksetup(const QStringList& arguments) const;

    ProcessRunner& m_tools;
    const NetworkFacts& m_network;
    const int m_macOSMajorVersion;
};

}
