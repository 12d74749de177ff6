/// The web socket to support: it carries every record of the structured log up, and support's frames down. It holds
/// records back while no socket is open, reconnects, and asks for a new token when failures persist. Main thread only.
#pragma once

#include "core/Clock.h"
#include "core/Logger.h"

#include <stop_token>

class QWebSocket;

namespace corvane {

class WebClient;

class RemoteLogClient : public QObject {
    Q_OBJECT

public:
    enum class State { idle, connecting, streaming, reconnecting, stopped };

    /// Gives a fresh token, or nothing.
    using TokenRefresher = std::function<QCoro::Task<std::optional<QString>>()>;

    static constexpr int tokenRefreshLimit = 5;
    static constexpr qsizetype bufferCap = 500;

    RemoteLogClient(Clock& clock, const WebClient& web) : m_clock(clock), m_web(web) {}

    /// Does nothing while it streams for that session already.
    void start(const QString& sessionToken, qint64 sessionId, TokenRefresher tokenRefresher);
    /// Records that were held back are discarded.
    void stop();

    [[nodiscard]] State state() const { return m_state; }

    [[nodiscard]] static Duration reconnectDelay(int attempt);

signals:
    /// For every socket, after the records that were held back have been sent.
    void socketOpened();
    void printerCommandReceived(const QJsonObject& frame);
    void uiActionReceived(const QJsonObject& frame);
    /// It has stopped, since the service no longer takes this session.
    void gaveUp();

private:
    void subscribeToLogger();
    void openSocket();
    void beginStreaming();
    void dropSocket();
    void enqueue(const LogLine& line);
    void handleIncoming(const QString& text);
    void handleSocketFailure();
    QCoro::Task<> refreshToken();
    void scheduleReconnect();

    Clock& m_clock;
    const WebClient& m_web;

    State m_state = State::idle;
    std::stop_source m_run; // Stopped when the client is, for whatever is still on its way.
    QString m_sessionToken;
    qint64 m_sessionId = 0;
    TokenRefresher m_tokenRefresher;

    QWebSocket* m_socket = nullptr; // A child.
    Timer m_timer{m_clock};         // By the state: the time-out of connecting, the heartbeat or the reconnection.
    QList<LogLine> m_buffer;
    int m_reconnectAttempt = 0;     // Failures since a socket was last open.
    int m_consecutiveFailures = 0;  // Since the last frame or new token.
    int m_tokenRefreshAttempts = 0; // Since the last frame.
    Logger::Subscription m_loggerSub;
};

}
