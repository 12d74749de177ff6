#include "platform/linux/NetworkManagerWiFi.h"

#include "core/Text.h"
#include "platform/ToolText.h"

#include <algorithm>

namespace corvane {

namespace {

// The user may have to unlock a keyring first.
constexpr Duration secretTimeout = 2min;

}

/// The lines of the answer, blanks and all: they count in a network's name and in a password.
QStringList NetworkManagerWiFi::ask(const QStringList& arguments, Duration timeout) const {
    const QString output =
        ToolText::outputOf(m_tools, "/usr/bin/nmcli", QStringList{"--escape", "no"} + arguments, timeout);
    return output.split(u'\n', Qt::SkipEmptyParts);
}

QList<NetworkManagerWiFi::Device> NetworkManagerWiFi::devices() const {
    enum Column { name, type, state, profile };

    QList<Device> found;
    for (const QString& line : ask({"-g", "DEVICE,TYPE,STATE,CON-UUID", "device", "status"})) {
        const QStringList row = line.split(u':');
        if (row.value(type) == "wifi")
            found.append({row[name], row.value(state).startsWith("connected") ? row.value(profile) : QString()});
    }
    std::ranges::stable_partition(found, [](const Device& device) { return !device.profile.isEmpty(); });
    return found;
}

std::optional<QString> NetworkManagerWiFi::ssidOfProfile(const QString& profile) const {
    if (profile.isEmpty())
        return std::nullopt;
    return unlessEmpty(ask({"-g", "802-11-wireless.ssid", "connection", "show", "uuid", profile}).value(0));
}

std::optional<QString> NetworkManagerWiFi::wifiInterfaceName() const {
    return unlessEmpty(devices().value(0).name);
}

std::optional<QString> NetworkManagerWiFi::getCurrentSSID() const {
    return ssidOfProfile(devices().value(0).profile);
}

std::optional<QString> NetworkManagerWiFi::ssidOfInterface(const QString& interfaceName) const {
    const QList<Device> all = devices();
    const auto device = std::ranges::find(all, interfaceName, &Device::name);
    return device == all.end() ? std::nullopt : ssidOfProfile(device->profile);
}

std::optional<QString> NetworkManagerWiFi::getWiFiPassword(const QString& ssid) const {
    // Connections in use are listed first, so an outdated profile of the same network does not win.
    for (const QString& line : ask({"-g", "UUID,TYPE", "connection", "show"})) {
        const QString profile = line.section(u':', 0, 0);
        if (!line.endsWith(":802-11-wireless") || ssidOfProfile(profile) != ssid)
            continue;
        const QStringList secret =
            ask({"--show-secrets", "-g", "802-11-wireless-security.psk", "connection", "show", "uuid", profile},
                secretTimeout);
        return unlessEmpty(secret.value(0));
    }
    return std::nullopt;
}

WiFiCredentialHelper::Gateway NetworkManagerWiFi::getNetworkGateway(const QString& ssid) const {
    std::optional<DefaultRoute> route = m_network.defaultRoute();
    for (const Device& device : ssid.isEmpty() ? QList<Device>() : devices()) {
        if (ssidOfProfile(device.profile) != ssid)
            continue;
        if (const auto router = IPv4Address::parse(ask({"-g", "IP4.GATEWAY", "device", "show", device.name}).value(0)))
            route = DefaultRoute{.interfaceName = device.name, .gateway = router};
        break;
    }

    Gateway result;
    if (!route || !route->gateway)
        return result;
    result.gateway = route->gateway->toString();
    const QList<NetworkInterface> interfaces = m_network.activeInterfaces();
    if (const auto own = std::ranges::find(interfaces, route->interfaceName, &NetworkInterface::name);
        own != interfaces.end())
        result.mask = own->mask.toString();
    return result;
}

}
