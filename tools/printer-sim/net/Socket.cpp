/*
 * Wraps the IPv4 socket calls that the simulator's ports share. Both ways of opening go through
 * bound, which sets address reuse before it binds and throws when binding fails. The descriptors
 * are non-blocking, so a thread waits in awaitInput, for one tick at most, and not in the calls
 * that read or accept. Datagrams leave with a source address chosen for each call.
 */
#include "printer-sim/net/Socket.h"

#include "printer-sim/PortThread.h"

#include <array>
#include <cstring>
#include <system_error>

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

namespace corvane::sim {

namespace {

sockaddr_in toSocketAddress(const Endpoint& endpoint) {
    return {.sin_family = AF_INET, .sin_port = htons(endpoint.port), .sin_addr = toAddress(endpoint.address)};
}

Endpoint toEndpoint(const sockaddr_in& address) {
    std::array<char, INET_ADDRSTRLEN> text{};
    ::inet_ntop(AF_INET, &address.sin_addr, text.data(), text.size());
    return {text.data(), ntohs(address.sin_port)};
}

// A failed query leaves the structure zeroed, which reads as the all-zero address and port 0.
Endpoint endpointOf(int fd, int (*query)(int, sockaddr*, socklen_t*)) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    query(fd, reinterpret_cast<sockaddr*>(&address), &size);
    return toEndpoint(address);
}

[[noreturn]] void fail(const Endpoint& endpoint) {
    // Saved first, because building the message below allocates and may overwrite errno.
    const int error = errno;
    throw std::system_error(error, std::generic_category(),
                            "opening " + endpoint.address.toStdString() + ':' + std::to_string(endpoint.port));
}

}

Socket Socket::bound(int type, const Endpoint& endpoint) {
    // A failed call gives -1, which bind rejects, so that failure ends in the same exception. From
    // here the Socket owns the descriptor and closes it if fail throws.
    Socket socket(::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    socket.setOption(SOL_SOCKET, SO_REUSEADDR, 1);
    const sockaddr_in address = toSocketAddress(endpoint);
    if (::bind(socket.m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        fail(endpoint);
    return socket;
}

Socket Socket::listening(const Endpoint& endpoint) {
    Socket socket = bound(SOCK_STREAM, endpoint);
    // A printer has little memory: a sender must feel it when the printer is slow.
    socket.setOption(SOL_SOCKET, SO_RCVBUF, 64 * 1024);
    if (::listen(socket.m_fd, SOMAXCONN) != 0)
        fail(endpoint);
    return socket;
}

Socket Socket::forDatagrams(quint16 port) {
    return bound(SOCK_DGRAM, {.port = port});
}

Socket::~Socket() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Endpoint Socket::local() const {
    return endpointOf(m_fd, ::getsockname);
}

Endpoint Socket::peer() const {
    return endpointOf(m_fd, ::getpeername);
}

bool Socket::awaitInput() const {
    pollfd wanted{.fd = m_fd, .events = POLLIN};
    return ::poll(&wanted, 1, int(PortThread::tick.count())) > 0;
}

std::optional<Socket> Socket::accept() const {
    // An accepted descriptor does not inherit the listener's flags on Linux, so they are asked for
    // again.
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return fd < 0 ? std::nullopt : std::optional(Socket(fd));
}

std::optional<Datagram> Socket::receiveDatagram() const {
    if (!awaitInput())
        return std::nullopt;
    // The most that one call takes; the rest of a longer datagram is discarded by the system.
    QByteArray bytes(9000, Qt::Uninitialized);
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const ssize_t size =
        ::recvfrom(m_fd, bytes.data(), size_t(bytes.size()), 0, reinterpret_cast<sockaddr*>(&sender), &senderSize);
    return size < 0 ? std::nullopt : std::optional(Datagram{bytes.left(size), toEndpoint(sender)});
}

void Socket::sendDatagram(const QByteArray& bytes, const QString& from, const Endpoint& to) const {
    sockaddr_in destination = toSocketAddress(to);
    // The cast is needed because iovec has no const form; sending only reads the bytes.
    iovec body{const_cast<char*>(bytes.data()), size_t(bytes.size())};
    alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(in_pktinfo))> control{};
    const msghdr message{.msg_name = &destination,
                         .msg_namelen = sizeof destination,
                         .msg_iov = &body,
                         .msg_iovlen = 1,
                         .msg_control = control.data(),
                         .msg_controllen = control.size()};
    // The control message names the source address. The socket is bound to every address, so
    // without it the system would choose one by route, and with several printers on one computer a
    // reply could seem to come from another.
    cmsghdr* const header = CMSG_FIRSTHDR(&message);
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    const in_pktinfo source{.ipi_spec_dst = toAddress(from)};
    std::memcpy(CMSG_DATA(header), &source, sizeof source);
    ::sendmsg(m_fd, &message, 0);
}

// Accepts only the dotted form of four numbers and throws for anything else, host names included.
// The result is already in network byte order.
in_addr toAddress(const QString& dotted) {
    in_addr address{};
    if (::inet_pton(AF_INET, qPrintable(dotted), &address) != 1)
        throw std::system_error(EINVAL, std::generic_category(), "the address " + dotted.toStdString());
    return address;
}

QByteArray addressBytes(const QString& dotted) {
    const in_addr address = toAddress(dotted);
    return {reinterpret_cast<const char*>(&address), sizeof address};
}

}
