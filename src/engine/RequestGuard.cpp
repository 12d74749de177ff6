#include "engine/RequestGuard.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "share/RelayPeerPolicy.h"
#include "share/RelayProtocol.h"

#include <QHostAddress>
#include <QUrl>

namespace corvane {

namespace {

constexpr char ippType[] = "application/ipp";

/// The type without its parameters, in lower case.
QByteArray mediaType(const HttpRequest& head) {
    return head.fields.value("content-type").split(';').first().trimmed().toLower();
}

/// The host of an authority: without its port, the brackets of an IPv6 address, a zone or a final dot.
QString hostOf(const QByteArray& authority) {
    QString host = QString::fromLatin1(authority).trimmed().toLower();
    if (host.startsWith(u'[')) {
        const qsizetype end = host.indexOf(u']');
        if (end < 0 || (end + 1 < host.size() && host.at(end + 1) != u':'))
            return {};
        host = host.sliced(1, end - 1);
    } else if (host.count(u':') == 1) {
        host = host.left(host.indexOf(u':'));
    }
    if (const qsizetype zone = host.indexOf(u'%'); zone >= 0 && host.contains(u':'))
        host.truncate(zone);
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

bool isAddressOf(const QHostAddress& address, const RequestGuard::ThisComputer& self) {
    if (address.isLoopback())
        return true;
    return std::ranges::any_of(self.addresses, [&](const QString& own) {
        return QHostAddress(own).isEqual(address, QHostAddress::ConvertV4MappedToIPv4);
    });
}

bool isOwnOrigin(const QByteArray& origin, const RequestGuard::ThisComputer& self) {
    const QUrl url(QString::fromLatin1(origin.trimmed()), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != "http" || url.port(80) != self.port || !url.path().isEmpty())
        return false;
    return RequestGuard::namesThisComputer(url.authority(QUrl::FullyEncoded).toLatin1(), self);
}

}

RequestGuard::Verdict RequestGuard::check(const HttpRequest& head, const ThisComputer& self) {
    // As a printing system shares by default: its own networks, and what the address ranges say is local. A caller
    // from beyond hears the same whatever it sends.
    if (!isOnOwnNetworks(head.client.address, self.networks))
        return Verdict::beyondOwnNetworks;
    // Every client of the engine names it by one of its names or addresses; a page that has had its own name point
    // here still sends that name. A client old enough to send no `Host` is no browser.
    if (head.fields.contains("host") && !namesThisComputer(head.fields.value("host"), self))
        return Verdict::foreignHost;
    // No client of the engine is a web page, and only a browser sends an origin.
    if (head.fields.contains("origin") && !isOwnOrigin(head.fields.value("origin"), self))
        return Verdict::foreignOrigin;
    // A browser sends no origin with a page's GET, say of an image, but tells where the request comes from.
    if (const QByteArray site = head.fields.value("sec-fetch-site", "none").trimmed().toLower();
        site != "none" && site != "same-origin")
        return Verdict::fromAnotherSite;

    // A page can post a form or plain text anywhere without asking; any other type needs the server's leave first,
    // which the engine never gives.
    if (head.path.startsWith(RelayRoute::prefix)) {
        // Only the routes that send something to a printer read their body; the others are answered as they are.
        const auto type = relayContentType(head.method, head.path);
        return type && mediaType(head) != *type ? Verdict::notRelayClient : Verdict::admitted;
    }
    if (head.method == "POST" && mediaType(head) != ippType)
        return Verdict::notIpp;
    return Verdict::admitted;
}

bool RequestGuard::isOnOwnNetworks(const QHostAddress& client, const QList<LocalNetwork>& networks) {
    bool isMapped = false;
    const quint32 mapped = client.toIPv4Address(&isMapped);
    const QHostAddress address = isMapped ? QHostAddress(mapped) : client;
    if (address.isNull())
        return false;
    if (RelayPeerPolicy::isPrivate(address.toString()))
        return true;
    return std::ranges::any_of(networks, [&](const LocalNetwork& network) {
        return address.isInSubnet(network.address, network.prefixLength);
    });
}

QString RequestGuard::describe(Verdict verdict, const HttpRequest& head) {
    if (verdict == Verdict::beyondOwnNetworks)
        return "an address beyond this computer's networks";
    static constexpr EnumName<Verdict> fields[] = {
        {Verdict::admitted, ""},
        {Verdict::beyondOwnNetworks, ""},
        {Verdict::foreignHost, "host"},
        {Verdict::foreignOrigin, "origin"},
        {Verdict::fromAnotherSite, "sec-fetch-site"},
        {Verdict::notIpp, "content-type"},
        {Verdict::notRelayClient, "content-type"},
    };
    const QByteArray field = nameIn(fields, verdict).toLatin1();
    if (field.isEmpty())
        return {};
    const QString value = withoutControlCharacters(QString::fromLatin1(head.fields.value(field).left(100)));
    return compose("{} “{}”", QString::fromLatin1(field), value);
}

std::optional<QByteArray> RequestGuard::relayContentType(const QByteArray& method, const QByteArray& path) {
    const RelayRoute::Kind kind = RelayRoute::parse(method, path).kind;
    if (kind == RelayRoute::Kind::raw)
        return "application/octet-stream";
    if (kind == RelayRoute::Kind::action)
        return "application/json";
    return std::nullopt;
}

bool RequestGuard::namesThisComputer(const QByteArray& authority, const ThisComputer& self) {
    const QString host = hostOf(authority);
    if (host.isEmpty())
        return false;
    if (const QHostAddress address(host); !address.isNull())
        return isAddressOf(address, self);
    return self.names.contains(host);
}

QStringList RequestGuard::namesFor(const QString& systemHostName, const QString& publishedName) {
    const auto normal = [](const QString& name) {
        const QString lower = name.trimmed().toLower();
        return lower.endsWith(u'.') ? lower.chopped(1) : lower;
    };
    const QString name = normal(systemHostName);
    QStringList names{"localhost"};
    if (!name.isEmpty()) {
        const QString label = name.section(u'.', 0, 0);
        names << name << label << label + ".local";
    }
    if (const QString published = normal(publishedName); !published.isEmpty())
        names << published;
    names.removeDuplicates();
    return names;
}

}
