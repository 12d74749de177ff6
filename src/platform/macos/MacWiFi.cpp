#include "platform/macos/MacWiFi.h"

#include "core/Text.h"
#include "platform/ToolText.h"

namespace corvane {

using namespace ToolText;

namespace {

constexpr int lastVersionWithReadableKeychain = 14;

// The keychain asks the user first.
constexpr Duration keychainTimeout = 2min;

}

QString MacWiFi::networksetup(const QStringList& arguments) const {
    return outputOf(m_tools, "/usr/sbin/networksetup", arguments);
}

std::optional<QString> MacWiFi::wifiInterfaceName() const {
    bool followsWiFiPort = false;
    for (const QString& line : networksetup({"-listallhardwareports"}).split(u'\n')) {
        if (const QStringList device = valuesAfter(line, "Device:"); followsWiFiPort && !device.isEmpty())
            return unlessEmpty(device.first());
        const QString port = valuesAfter(line, "Hardware Port:").value(0).toLower();
        followsWiFiPort = port.contains("wi-fi") || port.contains("airport");
    }
    return std::nullopt;
}

std::optional<QString> MacWiFi::getCurrentSSID() const {
    const auto device = wifiInterfaceName();
    if (!device)
        return std::nullopt;
    return firstValueAfter(networksetup({"-getairportnetwork", *device}), "Current Wi-Fi Network:");
}

std::optional<QString> MacWiFi::ssidOfInterface(const QString& interfaceName) const {
    return firstValueAfter(outputOf(m_tools, "/usr/sbin/ipconfig", {"getsummary", interfaceName}), "SSID : ");
}

bool MacWiFi::canReadPasswords() const {
    return m_macOSMajorVersion <= lastVersionWithReadableKeychain;
}

std::optional<QString> MacWiFi::getWiFiPassword(const QString& ssid) const {
    if (!canReadPasswords())
        return std::nullopt;
    const QStringList arguments{"find-generic-password", "-D", "AirPort network password", "-a", ssid, "-w"};
    return unlessEmpty(outputOf(m_tools, "/usr/bin/security", arguments, keychainTimeout).trimmed());
}

WiFiCredentialHelper::Gateway MacWiFi::getNetworkGateway(const QString& ssid) const {
    if (!ssid.isEmpty()) {
        const QString info = networksetup({"-getinfo", ssid});
        const auto mask = lastValueAfter(info, "Subnet Mask:");
        const auto router = lastValueAfter(info, "Router:");
        if (mask && router)
            return {.mask = *mask, .gateway = *router};
    }
    if (const auto route = m_network.defaultRoute(); route && route->gateway)
        return {.gateway = route->gateway->toString()};
    return {};
}

}
