/// Network facts from the Mac's tools.
#pragma once

#include "platform/PosixNetworkFacts.h"

namespace corvane {

class MacNetworkFacts final : public PosixNetworkFacts {
public:
    explicit MacNetworkFacts(ProcessRunner& tools);

    /// The last address of the "en" interface whose name sorts first.
    [[nodiscard]] static std::optional<NetworkInterface> choosePrimary(const QList<NetworkInterface>& interfaces);

    std::optional<NetworkInterface> primaryInterface() const override { return choosePrimary(activeInterfaces()); }
    std::optional<DefaultRoute> defaultRoute() const override;
    std::optional<QString> arpMAC(IPv4Address address) const override;
    std::optional<IPv4Address> resolveIPv4Directly(const QString& host) const override;
};

}
