/// The network facts that Linux and macOS give in the same way: interfaces, the resolver, and running `ping`.
#pragma once

#include "platform/NetworkFacts.h"

namespace corvane {

class PosixNetworkFacts : public NetworkFacts {
public:
    QList<NetworkInterface> activeInterfaces() const override;
    QStringList localAddresses() const override;
    QList<LocalNetwork> localNetworks() const override;
    QString hostName() const override;
    std::optional<IPv4Address> resolveIPv4(const QString& host) const override;
    std::optional<QString> reverseName(IPv4Address address) const override;
    bool ping(IPv4Address address) const override;
    ProcessResult pingSeries(IPv4Address address, std::stop_token stop, OutputHandler onOutput) const override;
    QString pingTool() const override { return m_ping.program; }

protected:
    /// The same letters mean different things to the two systems' tools.
    struct PingDialect {
        QString program;
        QStringList once;
        QStringList series;
    };

    static constexpr Duration lookUpTimeout = 5s;

    PosixNetworkFacts(ProcessRunner& tools, PingDialect ping) : m_tools(tools), m_ping(std::move(ping)) {}

    [[nodiscard]] ProcessRunner& tools() const { return m_tools; }
    [[nodiscard]] static QString withoutFinalDot(const QString& host);

private:
    ProcessRunner& m_tools;
    const PingDialect m_ping;
};

}
