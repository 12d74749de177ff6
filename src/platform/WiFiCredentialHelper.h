/// This computer's own Wi-Fi, for putting a printer on the same network. Every operation but `canReadPasswords`
/// blocks, bounded: call them on a worker.
#pragma once

#include <QString>

#include <optional>

namespace corvane {

class WiFiCredentialHelper {
public:
    /// The defaults are those of most home routers, and stand where nothing better is known.
    struct Gateway {
        QString mask = "255.255.255.0";
        QString gateway = "192.168.1.1";

        bool operator==(const Gateway&) const = default;
    };

    virtual ~WiFiCredentialHelper() = default;

    [[nodiscard]] virtual std::optional<QString> wifiInterfaceName() const = 0;

    /// The network that the computer has joined.
    [[nodiscard]] virtual std::optional<QString> getCurrentSSID() const = 0;

    /// The same by way of an interface's configuration, which some systems still tell when they hide the other.
    [[nodiscard]] virtual std::optional<QString> ssidOfInterface(const QString& interfaceName) const = 0;

    /// False where the system never hands out a stored password.
    [[nodiscard]] virtual bool canReadPasswords() const = 0;

    /// The stored password; the system may ask the user first.
    [[nodiscard]] virtual std::optional<QString> getWiFiPassword(const QString& ssid) const = 0;

    /// Those of the network `ssid`; with an empty or unknown name, those of the default route.
    [[nodiscard]] virtual Gateway getNetworkGateway(const QString& ssid) const = 0;
};

}
