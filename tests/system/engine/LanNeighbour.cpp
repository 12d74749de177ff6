#include "system/engine/LanNeighbour.h"

#include "link/DatagramChannel.h"
#include "test-host/Privileges.h"

#include <cstring>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace corvane::test {

LanNeighbour::LanNeighbour(const QString& address) : m_node(address) {
    m_node.inside([&] {
        m_socket = UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
        m_ear = UniqueFd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    });
    const int on = 1;
    ::setsockopt(m_socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    ::setsockopt(m_ear.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const sockaddr_in any{.sin_family = AF_INET, .sin_port = htons(UDPBroadcastChannel::port), .sin_addr = {}};
    ::bind(m_ear.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any);
    const timeval wait{.tv_sec = 0, .tv_usec = 200'000};
    ::setsockopt(m_ear.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
}

void LanNeighbour::say(LANMessage message, const QString& as) {
    message.sender = as;
    message.sequence = ++m_sequence;
    send(m_socket.get(), message);
}

void LanNeighbour::forge(const LANMessage& message, const QString& from) {
    auto socket = m_forgers.find(from);
    if (socket == m_forgers.end()) {
        m_node.inside([&] { socket = m_forgers.emplace(from, ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)).first; });
        const int on = 1;
        ::setsockopt(socket->second.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
        testhost::withCapabilities([&] { // May then send as any address.
            EXPECT_EQ(::setsockopt(socket->second.get(), SOL_IP, IP_TRANSPARENT, &on, sizeof on), 0)
                << std::strerror(errno);
        });
        const sockaddr_in source{
            .sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(IPv4Address::parse(from)->bits)}};
        EXPECT_EQ(::bind(socket->second.get(), reinterpret_cast<const sockaddr*>(&source), sizeof source), 0)
            << std::strerror(errno);
    }
    send(socket->second.get(), message);
}

std::optional<LANMessage> LanNeighbour::overhear(const QString& from, bool isHeld, Duration wait) {
    for (const auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;) {
        QByteArray datagram(2048, Qt::Uninitialized);
        sockaddr_in source{};
        socklen_t size = sizeof source;
        const ssize_t got = ::recvfrom(m_ear.get(), datagram.data(), std::size_t(datagram.size()), 0,
                                       reinterpret_cast<sockaddr*>(&source), &size);
        if (got <= 0 || IPv4Address{ntohl(source.sin_addr.s_addr)}.toString() != from)
            continue;
        const auto message = LANMessage::decode(datagram.first(got));
        if (message && message->type == LANMessage::Type::claim && message->isHeld == isHeld)
            return message;
    }
    return std::nullopt;
}

void LanNeighbour::send(int socket, const LANMessage& message) {
    const QByteArray datagram = message.encode();
    const sockaddr_in everyone{.sin_family = AF_INET,
                               .sin_port = htons(UDPBroadcastChannel::port),
                               .sin_addr = {htonl(0x0A4D00FF)}}; // 10.77.0.255
    ::sendto(socket, datagram.data(), std::size_t(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&everyone),
             sizeof everyone);
}

}
