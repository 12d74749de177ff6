/// A non-blocking IPv4 socket, in the network namespace of the thread that opened it. Opening throws
/// `std::system_error`.
#pragma once

#include "printer-sim/TcpPort.h"

#include <QByteArray>

#include <optional>
#include <utility>

#include <netinet/in.h>
#include <sys/socket.h>

namespace corvane::sim {

struct Datagram {
    QByteArray bytes;
    Endpoint sender;
};

class Socket {
public:
    [[nodiscard]] static Socket listening(const Endpoint& endpoint);

    /// On every address, as broadcasts and multicasts need, and shared with others who ask for the port.
    [[nodiscard]] static Socket forDatagrams(quint16 port);

    Socket(Socket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Socket& operator=(Socket&&) = delete;
    ~Socket();

    [[nodiscard]] int fd() const { return m_fd; }
    [[nodiscard]] Endpoint local() const;
    [[nodiscard]] Endpoint peer() const;

    template <typename Value>
    void setOption(int level, int name, const Value& value) const {
        ::setsockopt(m_fd, level, name, &value, sizeof value);
    }

    /// Waits one tick at most.
    bool awaitInput() const;

    [[nodiscard]] std::optional<Socket> accept() const;
    [[nodiscard]] std::optional<Datagram> receiveDatagram() const;
    void sendDatagram(const QByteArray& bytes, const QString& from, const Endpoint& to) const;

private:
    explicit Socket(int fd) : m_fd(fd) {}
    [[nodiscard]] static Socket bound(int type, const Endpoint& endpoint);

    int m_fd;
};

[[nodiscard]] in_addr toAddress(const QString& dotted);

/// The four bytes of an address, as they go on the wire.
[[nodiscard]] QByteArray addressBytes(const QString& dotted);

}
