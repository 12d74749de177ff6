/// The one way in which the maker's two web services are called. Exchanges run on workers, so not even setting up TLS
/// holds up the calling thread. It keeps no state and may be used from any thread that has an event loop.
#pragma once

#include "core/Runtime.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QUrl>

#include <functional>
#include <optional>
#include <stop_token>

namespace corvane {

enum class WebService { driver, support };

struct WebRequest {
    enum class Identity { none, appKey, appKeyAndVersion };

    QByteArray method = "GET";
    QUrl url;                        // From `WebClient::url`. Nothing is sent to an empty one.
    std::optional<QJsonObject> body; // Sent as compact JSON.
    Duration timeout = 10s;          // For how long nothing may be sent or received.
    Identity identity = Identity::appKey;
    qint64 maxReplyBytes = 16'000'000;

    std::stop_token stop;
    /// Called on the worker. `total` is negative while it is unknown.
    std::function<void(qint64 received, qint64 total)> onProgress;
};

struct WebReply {
    int status = 0; // Zero when no whole reply arrived.
    QByteArray body;
    QString error; // Why none arrived.

    [[nodiscard]] bool arrived() const { return status != 0; }

    /// The services mean success by 200 alone.
    [[nodiscard]] bool isOK() const { return status == 200; }

    /// `error`, or such as "HTTP 404".
    [[nodiscard]] QString failure() const;

    /// Nothing when the body is not UTF-8.
    [[nodiscard]] std::optional<QString> text() const;
};

class WebClient {
public:
    explicit WebClient(Runtime runtime) : m_runtime(runtime) {}

    [[nodiscard]] bool isConfigured(WebService service) const;

    /// The service's address followed by `path`, which may end in a query. Empty when the service has no address.
    [[nodiscard]] QUrl url(WebService service, const QString& path) const;

    /// Never fails otherwise than through its result. The application key travels over TLS or not at all.
    QCoro::Task<WebReply> send(WebRequest request) const;

private:
    const Runtime m_runtime;
};

/// `path` appended to a configured address. Empty when the address is.
[[nodiscard]] QUrl urlUnder(const QString& address, const QString& path);

/// Percent-encoded for use as the value of one query item.
[[nodiscard]] QString queryValue(const QString& text);

}
