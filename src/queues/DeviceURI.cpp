/*
 * Puts serials, models and hosts into device URIs and reads them back out. The builders pass their
 * parts through isPlainToken first and return nothing if one fails, so no escaping is needed. The
 * readers search the text without validating what they find, so a value from them has to pass that
 * check before it goes into a new URI.
 */
#include "queues/DeviceURI.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "link/EngineURI.h"

#include <QRegularExpression>
#include <QUrl>

namespace corvane {

namespace {

std::optional<QString> textAfter(const QString& text, const QString& marker) {
    const qsizetype at = text.indexOf(marker);
    return at < 0 ? std::nullopt : std::optional(text.sliced(at + marker.size()));
}

}

bool isPlainToken(const QString& text) {
    static const QRegularExpression token(R"(\A[A-Za-z0-9][A-Za-z0-9._-]*\z)");
    return token.match(text).hasMatch();
}

std::optional<QString> usbDeviceURI(const QString& model, const QString& serial) {
    if (!isPlainToken(model) || !isPlainToken(serial))
        return std::nullopt;
    return compose("usb://TALVORIN/TV-{}?serial={}", model, serial);
}

std::optional<QString> socketURI(const QString& host) {
    return isPlainToken(host) ? std::optional("socket://" + host) : std::optional<QString>();
}

std::optional<QString> engineURI(const QString& serial, const QString& transport) {
    if (!isPlainToken(serial) || !isPlainToken(transport))
        return std::nullopt;
    return EngineURI{serial, transport}.localURI();
}

bool isLocalEngineURI(const QString& uri) {
    return uri.startsWith("ipp://localhost:6311/");
}

std::optional<QString> uriHost(const QString& uri) {
    static const QRegularExpression authority(R"(://(?:[^/@]*@)?(?|\[([^\]]*)\]|([^:/?]*)))");
    const QRegularExpressionMatch match = authority.match(uri);
    return match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
}

std::optional<QString> networkHost(const QString& uri) {
    if (!uri.startsWith("socket://") && !uri.startsWith("ipp://"))
        return std::nullopt;
    return unlessEmpty(uriHost(uri).value_or(QString()));
}

std::optional<QString> serialInURI(const QString& uri) {
    if (const auto parameter = textAfter(uri, "serial="))
        return unlessEmpty(parameter->section(u'&', 0, 0));
    if (const auto path = textAfter(uri, "/ipp/print/"))
        return unlessEmpty(path->section(u'/', 0, 0, QString::SectionSkipEmpty));
    return std::nullopt;
}

std::optional<QString> usbSerial(const QString& uri) {
    // Without the test for "serial=", serialInURI could fall back to a path. Decoding turns
    // "A%20B" into "A B", which isPlainToken rejects.
    const auto serial = uri.startsWith("usb://") && uri.contains("serial=") ? serialInURI(uri) : std::nullopt;
    return serial ? std::optional(QUrl::fromPercentEncoding(serial->toUtf8())) : std::nullopt;
}

}
