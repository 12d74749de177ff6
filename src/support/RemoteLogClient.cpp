#include "support/RemoteLogClient.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "services/WebClient.h"

#include <QWebSocket>

#include <algorithm>

namespace corvane {

namespace {

constexpr Duration connectTimeout = 15s;
constexpr Duration heartbeatPeriod = 30s;
constexpr quint64 maxFrameBytes = 1024 * 1024;

void log(LogLevel level, const QString& message) {
    Logger::log(level, LogCategory::support, "RemoteLogClient", message);
}

QString logFrame(const LogLine& line) {
    QJsonObject frame = line.toJson();
    frame["kind"] = "log";
    frame["ts"] = iso8601(line.ts);
    return QString::fromUtf8(Json::serialize(frame));
}

void applyLogLevel(const QString& word) {
    if (const auto level = parseLogLevel(word.toUpper())) {
        Logger::setMinimumLevel(*level);
        log(LogLevel::info, compose("Server pushed minimumLevel={} for this session.", word));
    }
}

}

void RemoteLogClient::start(const QString& sessionToken, qint64 sessionId, TokenRefresher tokenRefresher) {
    if (m_state == State::streaming && sessionId == m_sessionId)
        return;
    stop();
    m_run = {};
    m_sessionToken = sessionToken;
    m_sessionId = sessionId;
    m_tokenRefresher = std::move(tokenRefresher);
    m_reconnectAttempt = m_consecutiveFailures = m_tokenRefreshAttempts = 0;
    subscribeToLogger();
    openSocket();
}

void RemoteLogClient::stop() {
    m_run.request_stop();
    m_loggerSub.reset();
    dropSocket();
    m_sessionToken.clear();
    m_buffer.clear();
    m_state = State::stopped;
}

Duration RemoteLogClient::reconnectDelay(int attempt) {
    return std::min<Duration>(1s * (1 << (std::clamp(attempt, 1, 6) - 1)), 30s);
}

void RemoteLogClient::subscribeToLogger() {
    m_loggerSub = Logger::subscribe([this, run = m_run.get_token()](const LogLine& line) {
        QMetaObject::invokeMethod(this, [this, run, line] {
            if (!run.stop_requested())
                enqueue(line);
        });
    });
}

void RemoteLogClient::openSocket() {
    QUrl address = m_web.url(WebService::support, "/ws/client?token=" + queryValue(m_sessionToken));
    address.setScheme("wss");

    m_state = State::connecting;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingFrameSize(maxFrameBytes);
    m_socket->setMaxAllowedIncomingMessageSize(maxFrameBytes);
    connect(m_socket, &QWebSocket::connected, this, &RemoteLogClient::beginStreaming);
    connect(m_socket, &QWebSocket::disconnected, this, &RemoteLogClient::handleSocketFailure);
    connect(m_socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
            &RemoteLogClient::handleSocketFailure);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RemoteLogClient::handleIncoming);
    connect(m_socket, &QWebSocket::binaryMessageReceived, this, [this] { handleIncoming({}); });
    m_timer.startOnce(connectTimeout, [this] { handleSocketFailure(); });
    m_socket->open(address);
}

void RemoteLogClient::beginStreaming() {
    m_state = State::streaming;
    m_reconnectAttempt = 0;
    m_timer.startRepeating(heartbeatPeriod, heartbeatPeriod,
                           [this] { m_socket->sendTextMessage(R"({"kind":"heartbeat"})"); });
    for (const LogLine& line : std::exchange(m_buffer, {}))
        enqueue(line);
    emit socketOpened();
}

void RemoteLogClient::dropSocket() {
    m_timer.stop();
    if (QWebSocket* socket = std::exchange(m_socket, nullptr)) {
        socket->disconnect(this); // So each socket counts as one failure at most.
        // Later, since this may be running inside one of its signals.
        QMetaObject::invokeMethod(
            socket,
            [socket] {
                socket->close(QWebSocketProtocol::CloseCodeNormal);
                socket->deleteLater();
            },
            Qt::QueuedConnection);
    }
}

void RemoteLogClient::enqueue(const LogLine& line) {
    if (m_state == State::streaming) {
        m_socket->sendTextMessage(logFrame(line));
        return;
    }
    if (m_buffer.size() >= bufferCap)
        m_buffer.removeFirst();
    m_buffer.append(line);
}

void RemoteLogClient::handleIncoming(const QString& text) {
    m_consecutiveFailures = m_tokenRefreshAttempts = 0;
    const QJsonObject frame = Json::parse(text.toUtf8()).toObject();
    const QString kind = frame["kind"].toString();
    if (kind == u"config")
        applyLogLevel(frame["logLevel"].toString());
    else if (kind == u"printer_cmd")
        emit printerCommandReceived(frame);
    else if (kind == u"ui_action")
        emit uiActionReceived(frame);
}

void RemoteLogClient::handleSocketFailure() {
    dropSocket();
    m_state = State::reconnecting;
    if (++m_consecutiveFailures < 2 || !m_tokenRefresher) {
        scheduleReconnect();
    } else if (m_tokenRefreshAttempts < tokenRefreshLimit) {
        refreshToken();
    } else {
        log(LogLevel::error,
            compose("Reached token-refresh limit ({}) — assuming session ended server-side.  Stopping reconnect loop.",
                    tokenRefreshLimit));
        stop();
        emit gaveUp();
    }
}

QCoro::Task<> RemoteLogClient::refreshToken() {
    log(LogLevel::warn, compose("Two consecutive WS failures — assuming token expired; refreshing (attempt {} of {}).",
                                ++m_tokenRefreshAttempts, tokenRefreshLimit));
    const std::stop_token run = m_run.get_token();
    const std::optional<QString> token = co_await m_tokenRefresher();
    if (run.stop_requested())
        co_return;
    if (token) {
        m_sessionToken = *token;
        m_consecutiveFailures = 0;
        log(LogLevel::info, "Token refreshed; reconnecting with new credential.");
    } else {
        log(LogLevel::warn, "Token refresh returned nil — continuing with stale token (will keep failing).");
    }
    scheduleReconnect();
}

void RemoteLogClient::scheduleReconnect() {
    m_timer.startOnce(reconnectDelay(++m_reconnectAttempt), [this] { openSocket(); });
}

}
