/// What this computer knows about its network. A fact that cannot be had is absent, never an error. Usable from any
/// thread; the operations marked as blocking are bounded, and are for workers.
#pragma once

#include "core/IPv4Address.h"
#include "core/ProcessRunner.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>

namespace corvane {

/// One IPv4 address of an interface.
struct NetworkInterface {
    QString name;
    IPv4Address address;
    IPv4Address mask;
    QString mac; // As `macKey` gives it; empty when the interface has none.

    bool operator==(const NetworkInterface&) const = default;
};

/// One address of an interface, IPv4 or IPv6, with the length of its network's prefix: the subnet that it is on.
struct LocalNetwork {
    QHostAddress address;
    int prefixLength = 0;

    bool operator==(const LocalNetwork&) const = default;
};

struct DefaultRoute {
    QString interfaceName;
    std::optional<IPv4Address> gateway; // None on a point-to-point link.

    bool operator==(const DefaultRoute&) const = default;
};

class NetworkFacts {
public:
    using OutputHandler = std::function<void(const QByteArray& piece)>;

    virtual ~NetworkFacts() = default;

    /// Those that are up, running and not the loopback, in the system's order; one entry for each address.
    [[nodiscard]] virtual QList<NetworkInterface> activeInterfaces() const = 0;

    /// The one by which other computers on the LAN reach this one. Never a VPN's.
    [[nodiscard]] virtual std::optional<NetworkInterface> primaryInterface() const = 0;

    /// Every IPv4 and IPv6 address of this computer, without zones; "127.0.0.1" and "::1" are always among them.
    [[nodiscard]] virtual QStringList localAddresses() const = 0;

    /// The subnets of the interfaces that are up, of both kinds, loopback and point-to-point links left out: the
    /// networks on which this computer has neighbours.
    [[nodiscard]] virtual QList<LocalNetwork> localNetworks() const = 0;

    /// As the system reports it: with or without ".local", in any letter case.
    [[nodiscard]] virtual QString hostName() const = 0;

    /// Blocks.
    [[nodiscard]] virtual std::optional<DefaultRoute> defaultRoute() const = 0;

    /// A neighbour's MAC from the ARP table, as `macKey` gives it. Blocks.
    [[nodiscard]] virtual std::optional<QString> arpMAC(IPv4Address address) const = 0;

    /// The system resolver's first answer. A final dot is ignored, and a dotted address is its own answer. Blocks.
    [[nodiscard]] virtual std::optional<IPv4Address> resolveIPv4(const QString& host) const = 0;

    /// Asks the name service itself, for a host that the system resolver does not know. Blocks.
    [[nodiscard]] virtual std::optional<IPv4Address> resolveIPv4Directly(const QString& host) const = 0;

    /// The host name of an address, as the resolver gives it. Blocks.
    [[nodiscard]] virtual std::optional<QString> reverseName(IPv4Address address) const = 0;

    /// Whether one echo request is answered within two seconds. Blocks.
    [[nodiscard]] virtual bool ping(IPv4Address address) const = 0;

    /// Four echo requests, a second apart. Everything that the tool prints has gone to `onOutput`, on the calling
    /// thread, when this returns. Blocks.
    virtual ProcessResult pingSeries(IPv4Address address, std::stop_token stop, OutputHandler onOutput) const = 0;

    /// The path of the tool behind the two, for a message that it could not be started.
    [[nodiscard]] virtual QString pingTool() const = 0;
};

}
