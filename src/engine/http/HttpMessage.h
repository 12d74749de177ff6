/// One HTTP request to the engine, and its answer.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMap>

#include <functional>
#include <stop_token>

namespace corvane {

/// Who sent a request.
struct HttpClient {
    QHostAddress address; // An IPv4 client has an IPv4 address, not a mapped one.
    std::stop_token hasLeft;
    /// Sends the status line of a 200 answer ahead of the answer, so that a client whose connection drops before the
    /// rest can tell that it had no answer. Main thread; nothing once the connection is gone or has answered.
    std::function<void()> answerBegins;

    [[nodiscard]] bool isLoopback() const { return address.isLoopback(); }
};

struct HttpRequest {
    QByteArray method = "GET";
    QByteArray path = "/"; // With its query, and not decoded.
    QByteArray version;
    QMap<QByteArray, QByteArray> fields; // By lower-case name; repeated fields are joined by commas.
    QByteArray body;
    HttpClient client;

    [[nodiscard]] bool keepsConnection() const;
    /// The memory that it takes, its fields and buffers as allocated.
    [[nodiscard]] qsizetype bytesHeld() const;
};

struct HttpResponse {
    int status = 200;
    QByteArray contentType; // Empty for a bare refusal, which has neither type nor length and ends the connection.
    QByteArray body;
    bool closesConnection = false;
    bool omitsBody = false; // The answer to HEAD.

    [[nodiscard]] static HttpResponse refusal(int status) { return {.status = status, .closesConnection = true}; }

    /// The reason phrase of a status.
    [[nodiscard]] static QByteArray reason(int status);
    /// "HTTP/1.1 200 OK" and its line end.
    [[nodiscard]] static QByteArray statusLine(int status);

    [[nodiscard]] QByteArray toBytes() const;
};

}
