/*
 * Works out each answer from the TXT values at every call and stores none, so a changed `txt`
 * takes effect at once. `target` reads the printer and `hostPort` the engine; the key, the URI and
 * the fallback UUID are built from them. Values that cannot be used give nothing, an empty string
 * or 0.
 */
#include "share/ShareRecord.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "link/EngineTransport.h"
#include "share/RelayAction.h"
#include "share/ShareLeaderRule.h"
#include "share/SharedEngineInfo.h"
#include "share/StableUUID.h"

#include <QRegularExpression>
#include <QUrl>

#include <utility>

namespace corvane {

std::optional<EngineURI> ShareRecord::target() const {
    static const QRegularExpression form(QRegularExpression::anchoredPattern("ipp/print/([A-Za-z0-9]+)/([A-Za-z]+)"));
    const QRegularExpressionMatch match = form.match(txt.value("rp"));
    const QString transport = match.captured(2).toLower();
    if (!EngineTransport::kindOf(transport))
        return std::nullopt;
    // The serial keeps the case in which it was advertised; only the transport is lowered, so
    // "ipp/print/77a/LAN" gives "77a" and "lan".
    return EngineURI{match.captured(1), transport};
}

std::optional<QString> ShareRecord::key() const {
    const auto printer = target();
    return printer ? std::optional(shareKey(printer->serial, printer->transport)) : std::nullopt;
}

std::optional<ShareRecord::HostPort> ShareRecord::hostPort() const {
    if (const QUrl url(txt.value("adminurl")); url.isValid() && !url.host().isEmpty())
        return HostPort{url.host().toLower(), url.port(EngineURI::port)};
    if (const QString name = txt.value("vel_host"); !name.isEmpty())
        return HostPort{.host = name.toLower()};
    return std::nullopt;
}

std::optional<QString> ShareRecord::uri() const {
    const auto engine = hostPort();
    if (!engine)
        return std::nullopt;
    return compose("ipp://{}/{}", authority(engine->host, engine->port), txt.value("rp"));
}

QString ShareRecord::uuid() const {
    if (const QString advertised = txt.value("UUID"); !advertised.isEmpty())
        return advertised.toUpper();
    const auto printer = target();
    return printer ? stableUUID(printer->serial + u'/' + printer->transport) : QString();
}

int ShareRecord::api() const {
    const qint64 version = parseInteger(txt.value("vel_api")).value_or(0);
    // A number that an int cannot hold counts as no relay, where a bare cast would turn it into
    // some other version.
    return std::in_range<int>(version) ? static_cast<int>(version) : 0;
}

std::optional<double> ShareRecord::since() const {
    return ShareLeaderRule::parseSince(txt.value("vel_since"));
}

std::set<QString> ShareRecord::allowed() const {
    // "0", "1" and "raw-print" are what older engines advertise.
    const QString text = trimmedBlanks(txt.value("vel_ctl")).toLower();
    if (text == "0")
        return {};
    if (text == "1")
        return RelayAction::controlIDs();

    static const QRegularExpression separator("[,; ]");
    std::set<QString> ids;
    // "calibrate, raw-print" gives "calibrate" and "raw". Unknown ids are kept, so a caller should
    // look for the ids it knows and not count the entries.
    for (const QString& id : text.split(separator, Qt::SkipEmptyParts))
        ids.insert(id == "raw-print" ? RelayAction::raw : id);
    return ids;
}

}
