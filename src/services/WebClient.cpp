/*
 * Carries out HTTP exchanges on worker threads and returns each outcome as a WebReply. send checks
 * the address and passes copies of the request and the runtime to exchange, which blocks its
 * worker in a local event loop. The loop ends when the reply finishes, or when the size, silence
 * or stop check gives up. resultOf then makes a status and body, or an error, of the reply.
 */
#include "services/WebClient.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Version.h"
#include "core/Workers.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <QTimer>

namespace corvane {

namespace {

/// How often a running exchange looks at the clock and at its stop token.
constexpr auto watchPeriod = 50ms;

const QString& addressOf(WebService service, const Configuration& configuration) {
    return service == WebService::driver ? configuration.driverServiceURL : configuration.supportServiceURL;
}

QNetworkRequest networkRequest(const WebRequest& request, const QString& applicationKey) {
    QNetworkRequest result(request.url);
    if (request.body)
        result.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    // A request without identity carries no key, so it keeps Qt's default redirect policy and may
    // be sent on to another host.
    if (request.identity != WebRequest::Identity::none) {
        result.setRawHeader("AppKey", applicationKey.toUtf8());
        // A redirected request keeps its headers.
        result.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    if (request.identity == WebRequest::Identity::appKeyAndVersion)
        result.setRawHeader("AppVersion", applicationVersion().toUtf8());
    return result;
}

WebReply resultOf(QNetworkReply& reply) {
    // Qt counts an unwelcome status as an error too; those codes come after the ones of a broken exchange.
    const bool isBroken = reply.error() != QNetworkReply::NoError && reply.error() <= QNetworkReply::UnknownProxyError;
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A 404 comes with ContentNotFoundError, which lies past UnknownProxyError, so it is returned
    // with its status and body. A 200 with an error counts as no reply, because isOK looks at the
    // status alone.
    if (isBroken || status == 0 || (status == 200 && reply.error() != QNetworkReply::NoError))
        return {.error = reply.errorString()};
    return {.status = status, .body = reply.readAll()};
}

WebReply exchange(const WebRequest& request, const Runtime& runtime) {
    QEventLoop loop;
    QNetworkAccessManager network;
    const QNetworkRequest prepared = networkRequest(request, runtime.configuration.applicationKey);
    const QByteArray body = request.body ? Json::serialize(*request.body) : QByteArray();
    QNetworkReply* reply =
        request.method == "GET" ? network.get(prepared) : network.sendCustomRequest(prepared, request.method, body);

    // Started anew whenever bytes move, so it limits silence and not the whole exchange: with 60
    // seconds, a download of ten minutes succeeds as long as data keeps coming.
    Deadline silence(runtime.clock, request.timeout);
    QString abortReason;
    const auto giveUp = [&](const char* reason) {
        abortReason = reason;
        loop.quit();
    };
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { silence = {runtime.clock, request.timeout}; });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        silence = {runtime.clock, request.timeout};
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // Nothing is read from the reply before resultOf, so bytesAvailable is all that has
        // arrived so far and serves both the limit and the progress. The limit does not rely on
        // the announced length.
        if (reply->bytesAvailable() > request.maxReplyBytes)
            giveUp("The reply is too large");
        else if (request.onProgress)
            request.onProgress(reply->bytesAvailable(), length.isValid() ? length.toLongLong() : -1);
    });
    QTimer watch;
    watch.callOnTimeout(&loop, [&] {
        if (request.stop.stop_requested())
            giveUp("The request was cancelled");
        else if (silence.hasPassed())
            giveUp("The request timed out");
    });
    watch.start(watchPeriod);
    loop.exec();

    // The handlers refer to locals that are destroyed before the network manager, which takes an
    // unfinished reply down with it. No signal may reach them from here on.
    QObject::disconnect(reply, nullptr, &loop, nullptr);
    return abortReason.isEmpty() ? resultOf(*reply) : WebReply{.error = abortReason};
}

}

QString WebReply::failure() const {
    return arrived() ? compose("HTTP {}", status) : error;
}

std::optional<QString> WebReply::text() const {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The conversion to QString does the decoding, so it must come before hasError. Being
    // stateless, the decoder counts a sequence cut off at the end as an error.
    const QString decoded = decoder(body);
    return decoder.hasError() ? std::nullopt : std::optional(decoded);
}

bool WebClient::isConfigured(WebService service) const {
    return !addressOf(service, m_runtime.configuration).isEmpty();
}

QUrl WebClient::url(WebService service, const QString& path) const {
    return urlUnder(addressOf(service, m_runtime.configuration), path);
}

QCoro::Task<WebReply> WebClient::send(WebRequest request) const {
    if (request.url.isEmpty())
        co_return WebReply{.error = "No address is configured for this service"};
    const QString scheme = request.url.scheme();
    // Plain http passes only without identity, as in the package download; the feed is requested
    // with the default identity and needs https.
    if (scheme != "https" && (scheme != "http" || request.identity != WebRequest::Identity::none))
        co_return WebReply{.error = "The address does not begin with https://"};
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    co_return co_await onWorker([request, runtime = m_runtime] { return exchange(request, runtime); });
}

QUrl urlUnder(const QString& address, const QString& path) {
    if (address.isEmpty())
        return {};
    // One trailing slash is dropped because the path brings its own: "base/" and "/v1" give
    // "base/v1".
    return {(address.endsWith(u'/') ? address.chopped(1) : address) + path};
}

QString queryValue(const QString& text) {
    // Reserved characters are encoded too, so "a&b" becomes "a%26b" and cannot start another query
    // item. The result is pure ASCII.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}
