/*
 * Reads the default route, the address of its interface and a name for the network, and formats
 * them as one line. NetworkIdentityModel repeats the read on a timer, and its observers hear of
 * the result through change().
 */
#include "ui/shell/model/NetworkIdentity.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "core/Workers.h"
#include "platform/SystemWords.h"

#include <QRegularExpression>

namespace corvane {

namespace {

constexpr Duration readInterval = 15s;

// Prefers the interface that carries the default route, since a computer can have several active
// ones. Without a route, or when none has the route's name, the primary interface is used.
std::optional<NetworkInterface> interfaceOf(const std::optional<DefaultRoute>& route, const NetworkFacts& network) {
    const QList<NetworkInterface> interfaces = route ? network.activeInterfaces() : QList<NetworkInterface>();
    for (const NetworkInterface& interface : interfaces) {
        if (interface.name == route->interfaceName)
            return interface;
    }
    return network.primaryInterface();
}

QString wifiName(const WiFiCredentialHelper& wifi, const QString& interfaceName) {
    if (const auto ssid = wifi.getCurrentSSID())
        return *ssid;
    return wifi.ssidOfInterface(interfaceName).value_or("Wi-Fi");
}

// Strips leading dots, and a trailing ".local" with any dots after it: "router.local." becomes
// "router". A name that is empty or merely repeats the address gives "Ethernet".
QString wiredName(const NetworkFacts& network, const std::optional<IPv4Address>& router) {
    static const QRegularExpression decoration(R"(^\.+|(\.local)?\.*$)");
    QString name = router ? network.reverseName(*router).value_or(QString()) : QString();
    name.remove(decoration);
    // The empty check must stay first: without a router the name is empty, and router is then not
    // dereferenced.
    return name.isEmpty() || name == router->toString() ? "Ethernet" : name;
}

}

MacNetworkIdentity::Info MacNetworkIdentity::current(const NetworkFacts& network, const WiFiCredentialHelper& wifi) {
    const std::optional<DefaultRoute> route = network.defaultRoute();
    const std::optional<IPv4Address> router = route ? route->gateway : std::nullopt;

    Info info;
    if (router)
        info.router = router->toString();
    if (const auto interface = interfaceOf(route, network))
        info.ip = interface->address.toString();
    // A Wi-Fi route gets a name even without an address. The wired name needs an address, so a
    // computer with no connection keeps an empty name.
    if (route && route->interfaceName == wifi.wifiInterfaceName())
        info.name = wifiName(wifi, route->interfaceName);
    else if (!info.ip.isEmpty())
        info.name = wiredName(network, router);
    return info;
}

QString MacNetworkIdentity::text(const Info& info) {
    // A missing address still has its place in the line, while a missing name drops the whole
    // "Name" part.
    return compose("{} IP: {} · Router IP: {}{}", SystemWords::here().computerTitle, orDash(info.ip),
                   orDash(info.router), info.name.isEmpty() ? QString() : " · Name: " + info.name);
}

void NetworkIdentityModel::start() {
    refresh();
    m_timer.startRepeating(readInterval, readInterval, [this] { refresh(); });
}

QCoro::Task<> NetworkIdentityModel::refresh() {
    const auto self = keepAlive();
    // The read blocks, so it alone runs on the worker; m_info is changed after the wait.
    change(m_info,
           co_await onWorker([this] { return MacNetworkIdentity::current(m_platform.network, m_platform.wifi); }));
}

}
