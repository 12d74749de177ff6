/*
 * Serves a simulated printer over TCP from a single thread. Each step waits up to a tick for
 * input, accepts at most one newcomer and lets every older connection move bytes between its
 * socket and its `Session`. A connection that reports its end is erased, and its destructor
 * decides between an orderly close and a reset.
 */
#include "printer-sim/TcpPort.h"

#include "printer-sim/PortThread.h"
#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/net/Socket.h"

#include <algorithm>
#include <list>
#include <vector>

#include <netinet/tcp.h>
#include <poll.h>

namespace corvane::sim {

namespace {

class Connection {
public:
    Connection(Socket socket, SimulatedPrinter& printer)
        : m_socket(std::move(socket)), m_session(printer.open(Transport::tcp, m_socket.peer().address)) {
        m_socket.setOption(IPPROTO_TCP, TCP_NODELAY, 1);
    }

    // Lingering for zero seconds turns the close that follows into a reset. That also befalls
    // connections that are still open when the port is destroyed.
    ~Connection() {
        if (!m_isOrderly)
            m_socket.setOption(SOL_SOCKET, SO_LINGER, linger{.l_onoff = 1, .l_linger = 0});
    }

    Q_DISABLE_COPY_MOVE(Connection)

    /// Moves what bytes can be moved. False when the connection is over.
    bool serve(QByteArray& buffer) {
        if (!receive(buffer) || !send() || m_session->link() == Session::Link::reset)
            return false;
        if (!m_unsent.isEmpty() || m_session->hasMoreToSay())
            return true;
        // Closing with input unread would be a reset, so the printer closes its own half and waits for the host.
        if (m_session->link() == Session::Link::closed)
            ::shutdown(m_socket.fd(), SHUT_WR);
        m_isOrderly = m_hostHasFinished;
        return !m_hostHasFinished;
    }

    // While the session has no room, the input is neither polled nor read; it waits in the kernel
    // until TCP's flow control holds the host back.
    [[nodiscard]] bool wantsInput() const { return !m_hostHasFinished && m_session->room() > 0; }
    [[nodiscard]] int fd() const { return m_socket.fd(); }

private:
    bool receive(QByteArray& buffer) {
        while (wantsInput() && m_session->link() != Session::Link::reset) {
            // At least 1, because `recv` returns 0 when asked for nothing, and 0 is taken below to
            // mean that the host has finished.
            const qsizetype room = std::clamp<qsizetype>(m_session->room(), 1, buffer.size());
            const ssize_t size = ::recv(m_socket.fd(), buffer.data(), size_t(room), 0);
            if (size < 0)
                return errno == EAGAIN || errno == EINTR;
            m_session->write({buffer.constData(), size});
            m_hostHasFinished = size == 0;
            if (m_hostHasFinished)
                m_session->close();
        }
        return true;
    }

    bool send() {
        // New replies queue behind what the socket did not take: if 3000 of 5000 bytes go out, the
        // other 2000 lead the next step.
        m_unsent += m_session->read();
        if (m_unsent.isEmpty())
            return true;
        // Without the flag, writing to a host that has gone would raise SIGPIPE and could end the
        // whole program.
        const ssize_t size = ::send(m_socket.fd(), m_unsent.constData(), size_t(m_unsent.size()), MSG_NOSIGNAL);
        if (size < 0)
            return errno == EAGAIN || errno == EINTR;
        m_unsent.remove(0, size);
        return true;
    }

    // Declared before the session, which is opened with this socket's peer address.
    const Socket m_socket;
    const std::unique_ptr<Session> m_session;
    QByteArray m_unsent;
    bool m_hostHasFinished = false;
    bool m_isOrderly = false;
};

}

class TcpPort::Server {
public:
    Server(SimulatedPrinter& printer, const Endpoint& endpoint)
        : m_printer(printer), m_listener(Socket::listening(endpoint)) {}

    [[nodiscard]] quint16 port() const { return m_listener.local().port; }

private:
    void step() {
        // The results of the poll are not looked at, since every connection is served in each
        // step; it only ends the wait early.
        std::vector<pollfd> wanted{{.fd = m_listener.fd(), .events = POLLIN}};
        for (const Connection& connection : m_connections) {
            if (connection.wantsInput())
                wanted.push_back({.fd = connection.fd(), .events = POLLIN});
        }
        ::poll(wanted.data(), wanted.size(), int(PortThread::tick.count()));

        // The older connections come first: one that ended before the newcomer began must be on record that way.
        std::optional<Socket> newcomer = m_listener.accept();
        std::erase_if(m_connections, [this](Connection& connection) { return !connection.serve(m_buffer); });
        if (newcomer)
            m_connections.emplace_back(std::move(*newcomer), m_printer);
    }

    SimulatedPrinter& m_printer;
    const Socket m_listener;
    // A list, because a connection can be neither copied nor moved.
    std::list<Connection> m_connections;
    QByteArray m_buffer{64 * 1024, Qt::Uninitialized};
    // Declared last: it starts when the rest is ready and stops before any of it goes.
    PortThread m_thread{[this] { step(); }};
};

TcpPort::TcpPort(SimulatedPrinter& printer, const Endpoint& endpoint)
    : m_server(std::make_unique<Server>(printer, endpoint)) {}

TcpPort::~TcpPort() = default;

quint16 TcpPort::port() const {
    return m_server->port();
}

}
