/*
 * Takes device URIs and host names apart without asking the network. `parseIPPShare` gives the
 * engine that an "ipp" URI names, `dnssdServiceName` the service that has to be resolved first,
 * and the rest spell keys and hosts so that they can be compared.
 */
#include "share/SharedEngineInfo.h"

#include "core/Compose.h"
#include "link/EngineURI.h"

#include <QSysInfo>
#include <QUrl>

namespace corvane {

namespace {

constexpr qsizetype shortestSerial = 10;
constexpr int ippPort = 631;
constexpr QLatin1StringView dnssdScheme("dnssd://");
constexpr QLatin1StringView localDomain(".local");

}

bool SharedEngineInfo::isLocalHost() const {
    const QString name = host.toLower();
    if (name == "localhost" || name == "127.0.0.1" || name == "::1")
        return true;
    // Bonjour knows a computer called "desk.example.com" as "desk.local".
    const QString ownName = shortHost(QSysInfo::machineHostName().toLower());
    // On "desk.example.com" the first test accepts that name with or without ".local" after it,
    // and the second accepts "desk.local".
    return shortHost(name) == ownName || name == ownName.section(u'.', 0, 0) + localDomain;
}

bool SharedEngineInfo::isLocal(const QString& printerSerial, const QString& transport) const {
    return serial == printerSerial && transportKey.value_or(transport) == transport && isLocalHost();
}

std::optional<SharedEngineInfo> parseIPPShare(const QString& uri) {
    const QUrl url(uri);
    if (!url.isValid() || (url.scheme() != "ipp" && url.scheme() != "ipps") || url.host().isEmpty())
        return std::nullopt;
    const auto target = EngineURI::parse(uri);
    // A serial of nine characters or fewer is refused, and the URI then counts as no share.
    if (!target || target->serial.size() < shortestSerial)
        return std::nullopt;
    return SharedEngineInfo{.host = url.host(),
                            .port = url.port(ippPort),
                            .serial = target->serial,
                            .transportKey =
                                target->transport.isEmpty() ? std::nullopt : std::optional(target->transport)};
}

std::optional<QString> dnssdServiceName(const QString& uri) {
    if (!uri.startsWith(dnssdScheme, Qt::CaseInsensitive))
        return std::nullopt;
    const QString service = uri.sliced(dnssdScheme.size()).section(u'/', 0, 0).section(u'?', 0, 0);
    qsizetype end = service.indexOf("._ipp._tcp", 0, Qt::CaseInsensitive);
    if (end < 0)
        end = service.indexOf("._ipps._tcp", 0, Qt::CaseInsensitive);
    // 0 would mean an empty instance name, which is refused like a missing service type.
    if (end <= 0)
        return std::nullopt;
    return QUrl::fromPercentEncoding(service.first(end).toUtf8());
}

// One key for every spelling of the same share. `ShareSettingsStore::key` leaves the case alone,
// so the two keys are not interchangeable.
QString shareKey(const QString& serial, const QString& transport) {
    return serial.toUpper() + u'/' + transport.toLower();
}

QString authority(const QString& host, int port) {
    return host.contains(u':') ? compose("[{}]:{}", host, port) : compose("{}:{}", host, port);
}

QString shortHost(const QString& host) {
    return host.endsWith(localDomain, Qt::CaseInsensitive) ? host.chopped(localDomain.size()) : host;
}

}
