/*
 * Sends and receives datagrams by IPv4 broadcast on one UDP port. `open` binds the socket and
 * starts a thread that passes on datagrams whose sender shares a subnet with one of this
 * computer's interfaces, while `broadcast` sends on the same socket from the caller's thread. Both
 * directions read the interface list afresh, so a changed network needs no reopening. `close` has
 * to end the thread before it gives up the socket.
 */
#include "link/DatagramChannel.h"

#include "core/Compose.h"
#include "core/IPv4Address.h"
#include "core/Logger.h"
#include "platform/SystemWords.h"

#include <cerrno>
#include <set>
#include <system_error>
#include <vector>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace corvane {

namespace {

struct Attachment {
    IPv4Address address;
    IPv4Address mask;
};

// Reads the bytes as an IPv4 socket address without a check, so the caller must have seen AF_INET
// first. The result is in host byte order, as the mask arithmetic needs.
IPv4Address addressIn(const sockaddr* address) {
    return {ntohl(reinterpret_cast<const sockaddr_in*>(address)->sin_addr.s_addr)};
}

sockaddr_in endpoint(IPv4Address ip) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(UDPBroadcastChannel::port);
    address.sin_addr.s_addr = htonl(ip.bits);
    return address;
}

/// The networks that carry broadcasts, loopback among them. Read each time: a laptop's come and go.
std::vector<Attachment> attachedNetworks() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    std::vector<Attachment> networks;
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Loopback has no IFF_BROADCAST flag, hence its own test; point-to-point links have
        // neither and drop out.
        const bool isUsable = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & (IFF_BROADCAST | IFF_LOOPBACK));
        // An interface without an address has a null `ifa_addr`, so the pointer is tested before
        // its family is read.
        if (isUsable && entry->ifa_addr && entry->ifa_netmask && entry->ifa_addr->sa_family == AF_INET)
            networks.push_back({addressIn(entry->ifa_addr), addressIn(entry->ifa_netmask)});
    }
    ::freeifaddrs(list);
    return networks;
}

void receiveUntilStopped(const std::stop_token& stop, int socket, const DatagramChannel::Receiver& receiver) {
    // Wakes a `recvfrom` that is blocked when the stop comes; without it the join in `close` could
    // wait for the next datagram.
    const std::stop_callback wake(stop, [socket] { ::shutdown(socket, SHUT_RD); });
    while (!stop.stop_requested()) {
        char buffer[2048];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t count = ::recvfrom(socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (count <= 0)
            continue;

        // Peers only ever broadcast, so what was routed here from elsewhere is not theirs.
        const IPv4Address sender{ntohl(from.sin_addr.s_addr)};
        // One snapshot serves both the subnet test and `isThisComputer`.
        const std::vector<Attachment> networks = attachedNetworks();
        if (std::ranges::any_of(networks, [&](const auto& own) { return sender.sharesSubnet(own.address, own.mask); }))
            receiver(
                QByteArray(buffer, count),
                {.address = sender, .isThisComputer = std::ranges::count(networks, sender, &Attachment::address) > 0});
    }
}

}

void UDPBroadcastChannel::open(Receiver receiver) {
    m_socket.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP));
    // SO_REUSEADDR lets several processes bind this port; without SO_BROADCAST the system refuses
    // sends to a broadcast address.
    const int on = 1;
    ::setsockopt(m_socket.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(m_socket.get(), SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    const sockaddr_in any = endpoint({});
    if (::bind(m_socket.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0) {
        Logger::warn("LANCoord", compose("cannot listen on udp/{} ({}) — other {}s' claims will go unheard", port,
                                         QString::fromStdString(std::generic_category().message(errno)),
                                         SystemWords::here().computer));
        // The socket stays open without a receiver thread, so only listening is lost.
        return;
    }
    m_receiver = std::jthread(receiveUntilStopped, m_socket.get(), std::move(receiver));
}

void UDPBroadcastChannel::close() {
    // Assigning an empty thread requests the stop and joins. Closing the descriptor earlier could
    // let its number be reused while the thread still reads from it.
    m_receiver = {};
    m_socket.reset();
}

void UDPBroadcastChannel::broadcast(const QByteArray& datagram) {
    std::set<IPv4Address> targets;
    for (const auto& [address, mask] : attachedNetworks()) {
        if (~mask.bits > 1) // A /31 or /32 has no broadcast address.
            targets.insert({address.bits | ~mask.bits});
    }
    for (const IPv4Address target : targets) {
        const sockaddr_in to = endpoint(target);
        ::sendto(m_socket.get(), datagram.constData(), size_t(datagram.size()), MSG_DONTWAIT,
                 reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
}

}
