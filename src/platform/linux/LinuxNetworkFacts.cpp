/*
 * Parses the kernel's text tables of routes and neighbours, and picks from them the interface and
 * the gateway that the computer uses. The ProcNet functions that take a table's text touch no
 * file; currentDefaultRoutes and arpMAC read /proc/net afresh at each call and hand the text over.
 * A table that can't be read counts as an empty one, so it ends in no route or no MAC.
 */
#include "platform/linux/LinuxNetworkFacts.h"

#include "core/Files.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "platform/ToolText.h"
#include "platform/linux/Avahi.h"

#include <QtEndian>

#include <algorithm>
#include <map>

#include <net/if_arp.h>
#include <net/route.h>

namespace corvane {

namespace {

QString readTable(const QString& name) {
    return QString::fromUtf8(Files::read("/proc/net/" + name).value_or(QByteArray()));
}

QList<QStringList> rowsOf(const QString& table) {
    QList<QStringList> rows;
    for (const QString& line : nonEmptyLines(table).mid(1))
        rows.append(line.simplified().split(u' '));
    return rows;
}

uint hexadecimal(const QString& text) {
    // Gives 0 for an empty or malformed text, so a route without flags counts as not up. The 0x
    // before the neighbour table's flags is accepted.
    return text.toUInt(nullptr, 16);
}

bool beginsWithAny(const QString& name, std::initializer_list<const char*> prefixes) {
    return std::ranges::any_of(prefixes, [&](const char* prefix) { return name.startsWith(prefix); });
}

}

QList<DefaultRoute> ProcNet::defaultRoutes(const QString& table) {
    enum Column { interface = 0, destination = 1, gateway = 2, flags = 3, metric = 6, mask = 7 };

    // Sorted by metric, the lowest first; routes of equal metric keep the table's order.
    std::multimap<uint, DefaultRoute> byMetric;
    for (const QStringList& row : rowsOf(table)) {
        const uint routeFlags = hexadecimal(row.value(flags));
        // value() gives an empty text where a row is too short, so such a row is skipped here and
        // the plain indexing below stays in range.
        if (row.value(destination) != "00000000" || row.value(mask) != "00000000" ||
            (routeFlags & (RTF_UP | RTF_REJECT)) != RTF_UP)
            continue;
        DefaultRoute route{.interfaceName = row[interface]};
        // The kernel prints the address's bytes as one number in the machine's own order: on a
        // little-endian machine "0101A8C0" is turned round to 0xC0A80101, which is 192.168.1.1.
        if (routeFlags & RTF_GATEWAY)
            route.gateway = IPv4Address{qFromBigEndian(hexadecimal(row[gateway]))};
        byMetric.emplace(row[metric].toUInt(), route);
    }

    QList<DefaultRoute> routes;
    for (const auto& [cost, route] : byMetric)
        routes.append(route);
    return routes;
}

std::optional<QString> ProcNet::neighbourMAC(const QString& table, IPv4Address address) {
    enum Column { ip = 0, flags = 2, mac = 3 };

    for (const QStringList& row : rowsOf(table)) {
        // A row without ATF_COM is an entry that the kernel has not resolved, so its MAC means
        // nothing.
        if (row.value(ip) == address.toString() && (hexadecimal(row.value(flags)) & ATF_COM))
            return unlessEmpty(macKey(row.value(mac)));
    }
    return std::nullopt;
}

QList<DefaultRoute> ProcNet::currentDefaultRoutes() {
    return defaultRoutes(readTable("route"));
}

LinuxNetworkFacts::LinuxNetworkFacts(ProcessRunner& tools)
    : PosixNetworkFacts(tools, {.program = "/usr/bin/ping",
                                .once = {"-n", "-c", "1", "-W", "2"},
                                // Without -O, a printer that does not answer gives no line until the summary.
                                .series = {"-n", "-O", "-c", "4", "-i", "1", "-W", "2"}}) {}

std::optional<NetworkInterface> LinuxNetworkFacts::choosePrimary(QList<NetworkInterface> interfaces,
                                                                 const QList<DefaultRoute>& routes) {
    interfaces.removeIf([](const NetworkInterface& interface) {
        return interface.mac.isEmpty() || beginsWithAny(interface.name, {"tap", "zt", "docker", "virbr"});
    });
    if (interfaces.isEmpty())
        return std::nullopt;
    // false sorts before true. With routes on br0 and then wlp3s0, and none on enp2s0, the keys
    // begin (false, true, 0), (false, false, 1) and (true, false, 2), so wlp3s0 wins. The name
    // settles ties, whatever the order of the list.
    return std::ranges::min(interfaces, {}, [&](const NetworkInterface& interface) {
        const auto route = std::ranges::find(routes, interface.name, &DefaultRoute::interfaceName);
        const bool isCard = beginsWithAny(interface.name, {"en", "eth", "wl"});
        return std::tuple(route == routes.end(), !isCard, route - routes.begin(), interface.name);
    });
}

std::optional<NetworkInterface> LinuxNetworkFacts::primaryInterface() const {
    return choosePrimary(activeInterfaces(), ProcNet::currentDefaultRoutes());
}

std::optional<DefaultRoute> LinuxNetworkFacts::defaultRoute() const {
    const QList<DefaultRoute> routes = ProcNet::currentDefaultRoutes();
    return routes.isEmpty() ? std::nullopt : std::optional(routes.first());
}

std::optional<QString> LinuxNetworkFacts::arpMAC(IPv4Address address) const {
    return ProcNet::neighbourMAC(readTable("arp"), address);
}

std::optional<IPv4Address> LinuxNetworkFacts::resolveIPv4Directly(const QString& host) const {
    return Avahi::resolveHost(withoutFinalDot(host), lookUpTimeout);
}

}
