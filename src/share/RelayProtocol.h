/// The requests and replies of the relay, the engine's small JSON interface beside IPP (docs/protocols.md). Pure.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace corvane {

struct RelayRoute {
    /// Every path that begins so belongs to the relay, whatever the method.
    static constexpr char prefix[] = "/vel/v1/";
    /// The most raw data that one request may carry, 8 MiB; the relay client holds to it as well.
    static constexpr qsizetype largestRaw = 8 * 1024 * 1024;

    enum class Kind { invalid, capabilities, labelSizes, info, action, raw };

    Kind kind = Kind::invalid;
    QString serial;       // As the caller spells it.
    QString transport;    // A key of `EngineTransport`.
    bool refresh = false; // For `info`: read the printer rather than the cache.

    /// `path` comes with its query; nothing in it is decoded.
    [[nodiscard]] static RelayRoute parse(const QByteArray& method, const QByteArray& path);

    /// "info 7731R00001E/usb refresh", for the log.
    [[nodiscard]] QString text() const;

    bool operator==(const RelayRoute&) const = default;
};

/// Every body has "ok", a "code" for programs and a "message" that the other computer shows as it is.
struct RelayReply {
    int status = 200;
    QJsonObject body;

    [[nodiscard]] static RelayReply ok(const QString& code, const QString& message, QJsonObject extra = {});
    [[nodiscard]] static RelayReply error(int status, const QString& code, const QString& message);
};

}
