/// One client of the listener: reads a request, waits for its answer, writes it and starts over. Owned by
/// `HttpListener`; main thread.
///
/// It works on the descriptor itself because `QTcpSocket` can neither answer a client that has shut its sending side
/// nor shut its own, and a refusal is lost to a reset unless the rest of the request is drained after it.
#pragma once

#include "core/Clock.h"
#include "core/UniqueFd.h"
#include "engine/http/HttpRequestParser.h"

#include <QCoroTask>
#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <optional>
#include <stop_token>

namespace corvane {

/// Answers one request. Without an answer the connection is closed.
using HttpHandler = std::function<QCoro::Task<std::optional<HttpResponse>>(HttpRequest)>;

class HttpConnection : public QObject {
    Q_OBJECT

public:
    HttpConnection(UniqueFd socket, const HttpHandler& handler, const HttpScreen& screen, const Clock& clock,
                   QObject* parent);

    /// Whether the handler is at work. Such a connection has no time-out and is never given up for another.
    [[nodiscard]] bool isBeingServed() const { return m_phase == Phase::serving; }
    [[nodiscard]] bool isLoopback() const { return m_peer.isLoopback(); }
    [[nodiscard]] SteadyTime waitingSince() const { return m_phaseStart; }
    /// The memory that its requests and answer take, as allocated rather than as filled: an answer that its client
    /// leaves unread holds its memory until it has gone out.
    [[nodiscard]] qsizetype bytesHeld() const { return m_parser.bytesHeld() + m_bytesServed + m_output.capacity(); }

    void closeIfOverdue();

    /// Drops the request that is being read and answers with a bare status; or, once its answer is on its way, drops
    /// that and the connection.
    void refuse(int status);
    void close();

signals:
    void grew();
    void closed();

private:
    enum class Phase { idle, header, body, serving, replying, draining, closed };

    void enter(Phase phase);
    [[nodiscard]] SteadyTime deadline() const;

    void read();
    void endOfInput();
    void proceed();
    QCoro::Task<> serve(HttpRequest request);
    void reply(const HttpResponse& response);
    void beginAnswer();
    void write();
    void noteDelivery();

    UniqueFd m_socket;
    const QHostAddress m_peer;
    const HttpHandler& m_handler;
    const Clock& m_clock;
    QSocketNotifier m_readable;
    QSocketNotifier m_writable;

    HttpRequestParser m_parser;
    Phase m_phase = Phase::idle;
    SteadyTime m_phaseStart;
    SteadyTime m_lastInput;
    qsizetype m_bytesServed = 0; // The request that the handler has.
    QByteArray m_output;
    qsizetype m_outputSent = 0; // To the system, of `m_output`, which is let go once it has all gone.
    // Over the connection's life, since the system may still hold the end of one answer when the next begins.
    qint64 m_handedOver = 0;
    qint64 m_delivered = 0; // Taken in by the client, as far as can be told.
    qint64 m_deliveredBeforeReply = 0;
    SteadyTime m_lastOutput; // When the client last took in more.
    bool m_isLastReply = false;
    bool m_hasBegunAnswer = false; // Its status line, 200, has gone ahead.
    std::stop_source m_clientLeft;
};

}
