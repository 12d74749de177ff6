/*
 * Opens non-blocking IPv4 TCP sockets and bounds each connect, read and write by waiting in poll()
 * first. A socket becomes a connection object only once the connect has succeeded. From then on
 * reads and writes share the first error seen: it stops further writes, while reads still hand
 * over bytes that had arrived. Progress is judged from the kernel's send queue and the peer's
 * window, measured against the widest window so far.
 */
#include "link/TCPConnector.h"

#include "core/Compose.h"
#include "core/IPv4Address.h"
#include "core/UniqueFd.h"

#include <cerrno>
#include <cstddef>
#include <optional>
#include <system_error>

#include <linux/tcp.h> // Its tcp_info has the peer's window, which the C library's lacks.
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace corvane {

namespace {

QString errorText(int number) {
    return QString::fromStdString(std::generic_category().message(number));
}

// Neither ends the connection: on a non-blocking socket EAGAIN only means that the wait ran out
// with nothing to do.
bool isTransient(int number) {
    return number == EAGAIN || number == EINTR;
}

// The size passed is that of `Value`, so the argument must have the exact type the option expects,
// such as `int` or `linger`.
template <typename Value>
void setOption(const UniqueFd& socket, int level, int name, const Value& value) {
    ::setsockopt(socket.get(), level, name, &value, sizeof value);
}

// Reading SO_ERROR also clears it, so the caller has to keep the result.
int pendingError(const UniqueFd& socket) {
    int number = 0;
    socklen_t size = sizeof number;
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &number, &size) == 0 ? number : errno;
}

// True also when the socket has failed or hung up, so the call that follows must find out which.
// The end is fixed once, so that signals can't prolong the wait, and the rest is clamped at 0
// because poll() takes a negative timeout as endless.
bool waitFor(const UniqueFd& socket, short event, Duration timeout) {
    const SteadyTime end = std::chrono::steady_clock::now() + timeout;
    pollfd entry{.fd = socket.get(), .events = event, .revents = 0};
    while (true) {
        const qint64 left = std::max<qint64>(wholeMilliseconds(end - std::chrono::steady_clock::now()), 0);
        if (const int ready = ::poll(&entry, 1, int(left)); ready >= 0 || errno != EINTR)
            return ready > 0;
    }
}

class SocketConnection final : public TCPConnection {
public:
    explicit SocketConnection(UniqueFd socket) : m_socket(std::move(socket)) {}

    ~SocketConnection() override {
        // After a plain close the kernel would go on sending, and a job that was reported as failed might print.
        if (unacknowledgedBytes() > 0)
            setOption(m_socket, SOL_SOCKET, SO_LINGER, linger{.l_onoff = 1, .l_linger = 0});
    }

    // May take only part of `bytes`. A count of 0 without an error means that there was no room in
    // time, and the caller may try again.
    Written write(QByteArrayView bytes, Duration timeout) override {
        if (m_error == 0) {
            waitFor(m_socket, POLLOUT, timeout);
            // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE, which by
            // default ends the process.
            const ssize_t count = ::send(m_socket.get(), bytes.data(), size_t(bytes.size()), MSG_NOSIGNAL);
            if (count >= 0 || isTransient(errno))
                return {.count = std::max<ssize_t>(count, 0)};
            m_error = errno;
        }
        return {.error = errorText(m_error)};
    }

    Received read(Duration timeout) override {
        waitFor(m_socket, POLLIN, timeout);
        char buffer[4096];
        const ssize_t count = ::recv(m_socket.get(), buffer, sizeof buffer, 0);
        if (count > 0)
            return {.bytes = QByteArray(buffer, count)};
        if (count < 0 && isTransient(errno))
            return {};
        // A reset that follows an orderly close shows only as the pending error.
        if (m_error == 0)
            m_error = count < 0 ? errno : pendingError(m_socket);
        // An empty error here means an orderly close; a timeout has returned above with `isOver`
        // unset.
        return {.isOver = true, .error = m_error == 0 ? QString() : errorText(m_error)};
    }

    void shutDownSending() override {
        if (!m_isShutDown)
            m_isShutDown = ::shutdown(m_socket.get(), SHUT_WR) == 0;
    }

    qsizetype unacknowledgedBytes() override {
        int queued = 0;
        ::ioctl(m_socket.get(), TIOCOUTQ, &queued);
        return std::max(queued - (m_isShutDown ? 1 : 0), 0); // The closing segment counts as a byte.
    }

    // An estimate: with 1000 bytes queued, a widest window of 65536 and one of 50000 now, it gives
    // 1000 + 15536 = 16536.
    qsizetype unreadBytes() override {
        const qsizetype queued = unacknowledgedBytes();
        const std::optional<qsizetype> window = peerWindow();
        return queued + (window ? m_widestWindow - *window : 0);
    }

    // Half the widest window is enough, since a window that never reopens fully would keep
    // `unreadBytes` above a caller's limit.
    bool isReaderCaughtUp() override {
        const std::optional<qsizetype> window = peerWindow();
        return unacknowledgedBytes() == 0 && (!window || *window * 2 >= m_widestWindow);
    }

private:
    /// The room that the other side last gave; its widest is taken for its buffer's size.
    std::optional<qsizetype> peerWindow() {
        tcp_info info{};
        socklen_t size = sizeof info;
        // A kernel may fill in less of the structure than was asked for; a window left at zero
        // would pass for a full buffer.
        if (::getsockopt(m_socket.get(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0 ||
            size < socklen_t(offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd))
            return std::nullopt;
        m_widestWindow = std::max<qsizetype>(m_widestWindow, info.tcpi_snd_wnd);
        return qsizetype(info.tcpi_snd_wnd);
    }

    UniqueFd m_socket;
    int m_error = 0; // The system reports a reset only once.
    bool m_isShutDown = false;
    qsizetype m_widestWindow = 0;
};

int connectWithin(const UniqueFd& socket, IPv4Address ip, quint16 port, Duration timeout) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(ip.bits);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
        return 0;
    if (errno != EINPROGRESS)
        return errno;
    // The socket turns writable when the attempt ends either way, so only the pending error tells
    // success from refusal.
    return waitFor(socket, POLLOUT, timeout) ? pendingError(socket) : ETIMEDOUT;
}

}

TCPConnector::Result SystemTCPConnector::connect(const Request& request) {
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP));
    if (!socket)
        return {.error = "socket() failed: " + errorText(errno)};
    // Otherwise a small last chunk could be held back until earlier bytes are acknowledged.
    setOption(socket, IPPROTO_TCP, TCP_NODELAY, 1);
    if (request.sendBufferSize > 0)
        setOption(socket, SOL_SOCKET, SO_SNDBUF, request.sendBufferSize);

    const auto ip = IPv4Address::parse(request.ip);
    if (const int error = ip ? connectWithin(socket, *ip, request.port, request.timeout) : EINVAL; error != 0)
        return {.error = compose("connect() to {}:{} failed: {}", request.ip, request.port, errorText(error))};
    return {.connection = std::make_unique<SocketConnection>(std::move(socket))};
}

}
