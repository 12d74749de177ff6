/*
 * Reads a request's method and path into a route, and builds the JSON replies. `parse` takes the
 * last path segment as the kind, checks the method against it, then checks the segments between
 * for what that kind needs. Whatever fails a check becomes a default route, whose kind is
 * `invalid`.
 */
#include "share/RelayProtocol.h"

#include "core/EnumNames.h"
#include "link/EngineTransport.h"

#include <QStringList>

namespace corvane {

namespace {

using Kind = RelayRoute::Kind;

/// Also the last segment of each route's path.
constexpr EnumName<Kind> routeNames[] = {
    {Kind::invalid, "invalid"},        {Kind::capabilities, "capabilities"},
    {Kind::labelSizes, "label-sizes"}, {Kind::info, "info"},
    {Kind::action, "action"},          {Kind::raw, "raw"},
};

// A piece must match whole and in this case: "refresh=10" does not count.
bool asksForRefresh(const QString& query) {
    const QStringList pieces = query.split(u'&');
    return pieces.contains("refresh=1") || pieces.contains("refresh=true");
}

}

RelayRoute RelayRoute::parse(const QByteArray& method, const QByteArray& path) {
    // Peers split at every "?" and drop empty pieces, so "info??refresh=1" asks for a refresh and
    // "info?refresh=1?x" does too.
    const QStringList parts = QString::fromUtf8(path).split(u'?', Qt::SkipEmptyParts);
    const QStringList segments = parts.value(0).split(u'/', Qt::SkipEmptyParts);
    // At least three segments are needed, or the length given to `sliced` below would be negative.
    if (segments.size() < 3 || segments[0] != "vel" || segments[1] != "v1")
        return {};

    // "invalid" is itself in the table, so a path that ends in it is turned away by the same test
    // as an unknown name.
    const Kind kind = valueIn(routeNames, segments.last()).value_or(Kind::invalid);
    if (kind == Kind::invalid || method != (kind == Kind::action || kind == Kind::raw ? "POST" : "GET"))
        return {};

    // What stands between "/vel/v1" and the route's name.
    const QStringList subject = segments.sliced(2, segments.size() - 3);
    if (kind == Kind::capabilities)
        return subject.isEmpty() ? RelayRoute{.kind = kind} : RelayRoute{};
    if (subject.value(0) != "printers")
        return {};
    if (kind == Kind::labelSizes)
        return subject.size() == 2 ? RelayRoute{.kind = kind, .serial = subject[1]} : RelayRoute{};
    // "/vel/v1/printers/77A/usb/action" has six segments, which leaves "printers", "77A" and "usb"
    // as the subject.
    if (subject.size() != 3 || !EngineTransport::kindOf(subject[2]))
        return {};
    return {kind, subject[1], subject[2], kind == Kind::info && asksForRefresh(parts.value(1))};
}

QString RelayRoute::text() const {
    QString text = nameIn(routeNames, kind);
    if (!serial.isEmpty())
        text += u' ' + serial;
    if (!transport.isEmpty())
        text += u'/' + transport;
    if (refresh)
        text += " refresh";
    return text;
}

RelayReply RelayReply::ok(const QString& code, const QString& message, QJsonObject extra) {
    // These are inserted last, so an entry of the same name in `extra` is replaced.
    extra.insert("ok", true);
    extra.insert("code", code);
    extra.insert("message", message);
    return {200, std::move(extra)};
}

RelayReply RelayReply::error(int status, const QString& code, const QString& message) {
    return {status, {{"ok", false}, {"code", code}, {"message", message}}};
}

}
