#include "platform/macos/MacNetworkFacts.h"

#include "core/Mac.h"
#include "core/Text.h"
#include "platform/ToolText.h"

#include <QMap>
#include <QRegularExpression>

namespace corvane {

MacNetworkFacts::MacNetworkFacts(ProcessRunner& tools)
    : PosixNetworkFacts(
          tools,
          {.program = "/sbin/ping", .once = {"-c", "1", "-t", "2"}, .series = {"-c", "4", "-i", "1", "-W", "2000"}}) {}

std::optional<NetworkInterface> MacNetworkFacts::choosePrimary(const QList<NetworkInterface>& interfaces) {
    QMap<QString, NetworkInterface> byName;
    for (const NetworkInterface& interface : interfaces) {
        if (interface.name.startsWith("en") && !interface.address.isLoopback())
            byName.insert(interface.name, interface);
    }
    return byName.isEmpty() ? std::nullopt : std::optional(byName.first());
}

std::optional<DefaultRoute> MacNetworkFacts::defaultRoute() const {
    const QString output = ToolText::outputOf(tools(), "/sbin/route", {"-n", "get", "default"});
    const DefaultRoute route{.interfaceName = ToolText::lastValueAfter(output, "interface:").value_or(QString()),
                             .gateway =
                                 IPv4Address::parse(ToolText::lastValueAfter(output, "gateway:").value_or(QString()))};
    return route == DefaultRoute() ? std::nullopt : std::optional(route);
}

std::optional<QString> MacNetworkFacts::arpMAC(IPv4Address address) const {
    static const QRegularExpression entry(" at ([0-9a-fA-F]{1,2}(:[0-9a-fA-F]{1,2}){5}) ");
    const QString output = ToolText::outputOf(tools(), "/usr/sbin/arp", {"-n", address.toString()});
    QString digits;
    // The tool leaves out leading zeros.
    for (const QString& group : entry.match(output).captured(1).split(u':', Qt::SkipEmptyParts))
        digits += group.rightJustified(2, u'0');
    return unlessEmpty(macKey(digits));
}

std::optional<IPv4Address> MacNetworkFacts::resolveIPv4Directly(const QString& host) const {
    if (host.isEmpty() || host.startsWith(u'-'))
        return std::nullopt;
    const ProcessResult answer = tools().run({.program = "/usr/bin/host", .arguments = {withoutFinalDot(host)}});
    if (!answer.succeeded())
        return std::nullopt;
    for (const QString& line : nonEmptyLines(answer.text()).filter("has address")) {
        if (const auto address = IPv4Address::parse(line.trimmed().section(u' ', -1)))
            return address;
    }
    return std::nullopt;
}

}
