/// As much of HTTP as the stand-in needs: one request for each connection, with a body of a stated length.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QUrlQuery>

#include <optional>

namespace corvane::sim {

/// The driver service also plays the maker's web site and its download server.
enum class ServiceKind { driver, support };

struct HttpRequest {
    ServiceKind service = ServiceKind::driver;
    QByteArray method;
    QString path;
    QString query;                        // As it was sent.
    QMap<QByteArray, QByteArray> headers; // By lower-case name.
    QByteArray body;

    [[nodiscard]] QJsonObject json() const;
    [[nodiscard]] QString queryItem(const QString& name) const;

    /// Nothing until `bytes` hold a whole request.
    [[nodiscard]] static std::optional<HttpRequest> parse(const QByteArray& bytes);
};

struct HttpReply {
    enum class Fault {
        none,
        drop,    // Closes the connection without a word.
        silence, // Keeps it open without a word.
        cut,     // Closes it halfway through the body.
        stall,   // Keeps it open halfway through the body.
    };

    int status = 200;
    QByteArray body;
    QByteArray location; // For a redirection.
    Fault fault = Fault::none;

    [[nodiscard]] static HttpReply json(const QJsonObject& object, int status = 200);

    /// What goes on the wire, by `fault`.
    [[nodiscard]] QByteArray toBytes() const;
};

}
