#include "discovery/ProbeSocket.h"

#include "core/UniqueFd.h"
#include "link/DiscoveryProtocol.h"

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

namespace corvane {

namespace {

using Failure = ProbeSocket::Failure;

constexpr Duration longestWait = 1s;

sockaddr_in socketAddress(quint32 address, quint16 port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(address)}};
}

Failure lastFailure(Failure::Step step) {
    return {step, qt_error_string(errno)};
}

std::optional<Datagram> receive(int socket, QByteArray& buffer, Duration timeout) {
    pollfd readable{.fd = socket, .events = POLLIN};
    if (::poll(&readable, 1, int(std::chrono::ceil<std::chrono::milliseconds>(timeout).count())) <= 0)
        return std::nullopt;
    sockaddr_in sender{};
    socklen_t senderSize = sizeof sender;
    const ssize_t size = ::recvfrom(socket, buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT,
                                    reinterpret_cast<sockaddr*>(&sender), &senderSize);
    if (size <= 0)
        return std::nullopt;
    return Datagram{{ntohl(sender.sin_addr.s_addr)}, buffer.first(size)};
}

}

std::optional<Failure> SystemProbeSocket::broadcast(const Broadcast& request) {
    const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!socket)
        return lastFailure(Failure::Step::create);
    const int on = 1;
    for (const int option : {SO_BROADCAST, SO_REUSEADDR})
        ::setsockopt(socket.get(), SOL_SOCKET, option, &on, sizeof on);

    // The source address is what picks the interface on which a limited broadcast leaves.
    const sockaddr_in local = socketAddress(request.from.bits, 0);
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0)
        return lastFailure(Failure::Step::bind);

    const QByteArray probe = DiscoveryProtocol::discoveryMessage();
    const sockaddr_in everyone = socketAddress(INADDR_BROADCAST, DiscoveryProtocol::discoveryPort);
    if (::sendto(socket.get(), probe.data(), std::size_t(probe.size()), 0, reinterpret_cast<const sockaddr*>(&everyone),
                 sizeof everyone) < 0)
        return lastFailure(Failure::Step::send);
    request.onSent();

    QByteArray buffer(DiscoveryProtocol::longestReply, '\0');
    for (const Deadline deadline(m_clock, request.window); !deadline.hasPassed();) {
        if (const auto datagram = receive(socket.get(), buffer, std::min(deadline.remaining(), longestWait)))
            request.onDatagram(*datagram);
    }
    return std::nullopt;
}

}
