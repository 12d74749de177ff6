/// Network facts from the kernel's tables.
#pragma once

#include "platform/PosixNetworkFacts.h"

namespace corvane {

namespace ProcNet {

/// The default routes in the text of /proc/net/route, the preferred one first.
[[nodiscard]] QList<DefaultRoute> defaultRoutes(const QString& table);

/// From the text of /proc/net/arp.
[[nodiscard]] std::optional<QString> neighbourMAC(const QString& table, IPv4Address address);

[[nodiscard]] QList<DefaultRoute> currentDefaultRoutes();

}

class LinuxNetworkFacts final : public PosixNetworkFacts {
public:
    explicit LinuxNetworkFacts(ProcessRunner& tools);

    /// One with a default route before one without, then a network card before a bridge, then the preferred route.
    [[nodiscard]] static std::optional<NetworkInterface> choosePrimary(QList<NetworkInterface> interfaces,
                                                                       const QList<DefaultRoute>& routes);

    std::optional<NetworkInterface> primaryInterface() const override;
    std::optional<DefaultRoute> defaultRoute() const override;
    std::optional<QString> arpMAC(IPv4Address address) const override;
    std::optional<IPv4Address> resolveIPv4Directly(const QString& host) const override;
};

}
