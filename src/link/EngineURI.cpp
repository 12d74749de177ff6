/*
 * Takes serial and transport out of an engine URI, and builds the path and the local URI from them
 * again.
 */
#include "link/EngineURI.h"

#include "core/Compose.h"
#include "link/EngineTransport.h"

namespace corvane {

namespace {

constexpr QLatin1StringView root("/ipp/print");

}

std::optional<EngineURI> EngineURI::parse(const QString& uri) {
    const qsizetype at = uri.indexOf(root);
    if (at < 0)
        return std::nullopt;
    const QStringList pieces = uri.sliced(at + root.size()).split(u'/', Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.first() == "print")
        return std::nullopt;
    // An unknown transport is dropped, not refused: "/ipp/print/A1/fax" gives serial A1 and no
    // transport. `value(1)` is empty when there is no second piece.
    return EngineURI{pieces.first(), EngineTransport::kindOf(pieces.value(1)) ? pieces.value(1) : QString()};
}

QString EngineURI::resourcePath() const {
    return root + u'/' + (transport.isEmpty() ? serial : compose("{}/{}", serial, transport));
}

QString EngineURI::localURI() const {
    return compose("ipp://localhost:{}{}", port, resourcePath());
}

}
