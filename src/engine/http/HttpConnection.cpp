#include "engine/http/HttpConnection.h"

#include <QPointer>

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#ifdef __linux__
#include <linux/sockios.h>
#endif

namespace corvane {

namespace {

constexpr Duration idleTimeout = 30s;
constexpr Duration headerTimeout = 15s;
constexpr Duration drainTimeout = 5s;

// A spooler sends while its filters are still at work, so a body may pause, and a client may read a long answer
// slowly; but either has to earn the time it takes, by what has gone through.
constexpr Duration bodySilence = 60s;
constexpr Duration replySilence = 30s;
constexpr qsizetype bytesPerSecond = 4096;

constexpr qsizetype pieceBytes = 64 * 1024;

QHostAddress peerOf(int socket) {
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    if (::getpeername(socket, address, &length) != 0)
        return {};
    const QHostAddress peer(address);
    bool isMapped = false;
    const quint32 ipv4 = peer.toIPv4Address(&isMapped);
    return isMapped && peer != QHostAddress::AnyIPv6 ? QHostAddress(ipv4) : peer;
}

/// The screen sees who asks, as the handler does.
HttpScreen screenOf(const HttpScreen& screen, const QHostAddress& peer) {
    if (!screen)
        return {};
    return [&screen, peer](const HttpRequest& head) {
        HttpRequest request = head;
        request.client.address = peer;
        return screen(request);
    };
}

SteadyTime earnedDeadline(SteadyTime start, SteadyTime lastProgress, qsizetype bytes, Duration silence) {
    const std::chrono::seconds earned(bytes / bytesPerSecond);
    return std::min<SteadyTime>(lastProgress, start + earned) + silence;
}

/// What the system still holds of what it has been handed for the socket, not yet taken in by the client; none where
/// the system does not tell.
std::optional<qint64> bytesNotTakenIn(int socket) {
#ifdef __linux__
    int bytes = 0;
    if (::ioctl(socket, SIOCOUTQ, &bytes) == 0)
        return bytes;
#endif
    return std::nullopt;
}

bool shouldTryAgain() {
    return errno == EAGAIN || errno == EINTR;
}

}

HttpConnection::HttpConnection(UniqueFd socket, const HttpHandler& handler, const HttpScreen& screen,
                               const Clock& clock, QObject* parent)
    : QObject(parent),
      m_socket(std::move(socket)),
      m_peer(peerOf(m_socket.get())),
      m_handler(handler),
      m_clock(clock),
      m_readable(m_socket.get(), QSocketNotifier::Read),
      m_writable(m_socket.get(), QSocketNotifier::Write),
      m_parser(screenOf(screen, m_peer)),
      m_phaseStart(clock.steadyNow()) {
    const int on = 1;
    ::setsockopt(m_socket.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::fcntl(m_socket.get(), F_SETFL, O_NONBLOCK);
    m_writable.setEnabled(false);
    connect(&m_readable, &QSocketNotifier::activated, this, &HttpConnection::read);
    connect(&m_writable, &QSocketNotifier::activated, this, &HttpConnection::write);
}

void HttpConnection::enter(Phase phase) {
    if (std::exchange(m_phase, phase) != phase)
        m_phaseStart = m_clock.steadyNow();
    m_readable.setEnabled(phase != Phase::replying && phase != Phase::closed);
}

SteadyTime HttpConnection::deadline() const {
    switch (m_phase) {
    case Phase::idle: return m_phaseStart + idleTimeout;
    case Phase::header: return m_phaseStart + headerTimeout;
    case Phase::body: return earnedDeadline(m_phaseStart, m_lastInput, m_parser.bytesReceived(), bodySilence);
    case Phase::replying:
        return earnedDeadline(m_phaseStart, m_lastOutput, m_delivered - m_deliveredBeforeReply, replySilence);
    case Phase::draining: return m_phaseStart + drainTimeout;
    default: return SteadyTime::max();
    }
}

void HttpConnection::closeIfOverdue() {
    if (m_phase == Phase::replying)
        noteDelivery();
    if (m_clock.steadyNow() < deadline())
        return;
    if (m_phase == Phase::header || m_phase == Phase::body)
        refuse(408);
    else
        close();
}

void HttpConnection::noteDelivery() {
    // The system keeps megabytes of what it has been handed until the client has taken them in, so a client that
    // reads slowly is seen by what leaves that store, long before there is room to hand it more. Where the system
    // does not tell, what it has been handed counts: a client that reads nothing still runs out of time once the
    // system takes no more.
    if (const qint64 delivered = m_handedOver - bytesNotTakenIn(m_socket.get()).value_or(0); delivered > m_delivered) {
        m_delivered = delivered;
        m_lastOutput = m_clock.steadyNow();
    }
}

void HttpConnection::refuse(int status) {
    if (m_phase == Phase::replying) {
        close();
        return;
    }
    m_parser.reset();
    reply(HttpResponse::refusal(status));
}

void HttpConnection::close() {
    if (m_phase == Phase::closed)
        return;
    enter(Phase::closed);
    m_writable.setEnabled(false);
    m_socket.reset();
    m_parser.reset();
    m_output = {}; // At once: the connection itself goes only once the event loop comes round.
    m_outputSent = 0;
    emit closed();
}

void HttpConnection::read() {
    std::array<char, pieceBytes> piece;
    const ssize_t count = ::recv(m_socket.get(), piece.data(), piece.size(), 0);
    if (count < 0 && shouldTryAgain())
        return;
    if (count <= 0) {
        endOfInput();
        return;
    }
    if (m_phase == Phase::draining)
        return;

    m_lastInput = m_clock.steadyNow();
    m_parser.feed({piece.data(), count});
    if (m_phase == Phase::serving) {
        // Reading goes on only to notice that the client leaves; its further requests can wait in the socket.
        m_readable.setEnabled(m_parser.bytesHeld() < pieceBytes &&
                              m_parser.stage() < HttpRequestParser::Stage::complete);
        return;
    }
    proceed();
    emit grew();
}

void HttpConnection::endOfInput() {
    if (m_phase != Phase::serving) {
        close();
        return;
    }
    m_readable.setEnabled(false);
    m_clientLeft.request_stop();
}

void HttpConnection::proceed() {
    if (m_parser.takeContinue()) {
        m_output += "HTTP/1.1 100 Continue\r\n\r\n";
        write();
        if (m_phase == Phase::closed)
            return;
    }

    using Stage = HttpRequestParser::Stage;
    switch (m_parser.stage()) {
    case Stage::idle: enter(Phase::idle); break;
    case Stage::header: enter(Phase::header); break;
    case Stage::body: enter(Phase::body); break;
    case Stage::complete: serve(m_parser.takeRequest()); break;
    case Stage::failed:
        if (auto refusal = m_parser.refusal()) {
            m_parser.reset();
            reply(*refusal);
        } else {
            close();
        }
    }
}

QCoro::Task<> HttpConnection::serve(HttpRequest request) {
    enter(Phase::serving);
    m_bytesServed = request.bytesHeld();
    request.client = {.address = m_peer, .hasLeft = m_clientLeft.get_token(), .answerBegins = [self = QPointer(this)] {
                          if (self)
                              self->beginAnswer();
                      }};
    const bool keepsConnection = request.keepsConnection();

    const QPointer self(this);
    std::optional<HttpResponse> response;
    try {
        response = co_await m_handler(std::move(request));
    } catch (const std::exception&) { // Out of memory, say: the client must not wait for ever.
        response = HttpResponse::refusal(500);
    }
    if (!self || m_phase == Phase::closed)
        co_return;

    m_bytesServed = 0;
    if (!response) {
        close();
        co_return;
    }
    response->closesConnection |= !keepsConnection;
    reply(*response);
    emit grew(); // By its answer, which counts until it has gone out.
}

void HttpConnection::beginAnswer() {
    if (m_phase != Phase::serving || std::exchange(m_hasBegunAnswer, true))
        return;
    m_output += HttpResponse::statusLine(HttpResponse().status);
    write();
}

void HttpConnection::reply(const HttpResponse& response) {
    enter(Phase::replying);
    m_isLastReply = response.closesConnection;
    QByteArray bytes = response.toBytes();
    if (std::exchange(m_hasBegunAnswer, false)) {
        // Only the rest can follow; an answer of another status is none that the client can read.
        if (response.status != HttpResponse().status) {
            close();
            return;
        }
        bytes.remove(0, HttpResponse::statusLine(response.status).size());
    }
    m_output += bytes;
    m_deliveredBeforeReply = m_delivered;
    m_lastOutput = m_clock.steadyNow();
    // From the event loop, so that a train of requests neither deepens the stack nor keeps other clients waiting.
    m_writable.setEnabled(true);
}

void HttpConnection::write() {
    // From where the last piece ended, so that a long answer is not copied anew for each piece that goes out.
    const ssize_t count = ::send(m_socket.get(), m_output.constData() + m_outputSent,
                                 std::size_t(m_output.size() - m_outputSent), MSG_NOSIGNAL);
    if (count < 0 && !shouldTryAgain()) {
        m_clientLeft.request_stop();
        close();
        return;
    }
    m_outputSent += std::max<ssize_t>(count, 0);
    m_handedOver += std::max<ssize_t>(count, 0);
    const bool isAllSent = m_outputSent == m_output.size();
    m_writable.setEnabled(!isAllSent);
    if (!isAllSent)
        return;
    m_output = {};
    m_outputSent = 0;
    if (m_phase != Phase::replying)
        return;

    if (m_isLastReply) {
        ::shutdown(m_socket.get(), SHUT_WR);
        m_parser.reset();
        enter(Phase::draining);
    } else {
        enter(Phase::idle);
        proceed();
    }
}

}
