/// A computer "desk" at 192.168.1.10 on which nothing resolves or answers until the test says so. Change the members
/// only while no worker runs.
#pragma once

#include "platform/NetworkFacts.h"

#include <QMap>

#include <mutex>

namespace corvane::test {

class FakeNetworkFacts final : public NetworkFacts {
public:
    QList<NetworkInterface> interfaces{{.name = "eth0",
                                        .address = {0xC0A8010A},
                                        .mask = {0xFFFFFF00},
                                        .mac = "02AABBCCDD10"}}; // The first is primary.
    QString host = "desk";
    std::optional<DefaultRoute> route = DefaultRoute{.interfaceName = "eth0", .gateway = IPv4Address{0xC0A80101}};
    QMap<QString, QString> arpTable;    // Address to MAC key.
    QMap<QString, QString> hosts;       // Name to address, read in both directions.
    QMap<QString, QString> directHosts; // The same, for `resolveIPv4Directly`.
    QStringList pingable;               // Addresses.
    QList<QByteArray> pingOutput;       // The pieces of a series.
    ProcessResult pingResult;           // How a series ends.
    bool pingSeriesRunsUntilStopped = false;

    /// The addresses pinged so far, singly or in a series.
    [[nodiscard]] QStringList pinged() const;

    QList<NetworkInterface> activeInterfaces() const override { return interfaces; }
    std::optional<NetworkInterface> primaryInterface() const override;
    QStringList localAddresses() const override;
    /// Those of `interfaces`.
    QList<LocalNetwork> localNetworks() const override;
    QString hostName() const override { return host; }
    std::optional<DefaultRoute> defaultRoute() const override { return route; }
    std::optional<QString> arpMAC(IPv4Address address) const override;
    std::optional<IPv4Address> resolveIPv4(const QString& name) const override;
    std::optional<IPv4Address> resolveIPv4Directly(const QString& name) const override;
    std::optional<QString> reverseName(IPv4Address address) const override;
    bool ping(IPv4Address address) const override;
    ProcessResult pingSeries(IPv4Address address, std::stop_token stop, OutputHandler onOutput) const override;
    QString pingTool() const override { return "/sbin/ping"; }

private:
    mutable std::mutex m_mutex;
    mutable QStringList m_pinged;
};

}
