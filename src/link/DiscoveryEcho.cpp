/*
 * Asks one address over UDP whether a printer is there, and waits up to `window` for its reply.
 * The probe goes out once; datagrams from other senders, or that do not parse as a printer's
 * reply, are dropped and the wait goes on. A bad address or a failed send counts as no answer.
 */
#include "link/DiscoveryEcho.h"

#include "core/IPv4Address.h"
#include "core/UniqueFd.h"
#include "link/DiscoveryProtocol.h"

#include <algorithm>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

namespace corvane {

namespace {

// Caps each `poll`, so that `m_clock` is consulted between waits: a window of 250 ms is waited out
// as about 100, 100 and 50.
constexpr Duration longestWait = 100ms;

}

bool SystemDiscoveryEcho::answers(const QString& ip, Duration window) {
    const auto printer = IPv4Address::parse(ip);
    const UniqueFd socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!printer || !socket)
        return false;
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(DiscoveryProtocol::discoveryPort), .sin_addr = {htonl(printer->bits)}};
    const QByteArray probe = DiscoveryProtocol::discoveryMessage();
    if (::sendto(socket.get(), probe.data(), std::size_t(probe.size()), 0, reinterpret_cast<const sockaddr*>(&address),
                 sizeof address) < 0)
        return false;

    QByteArray buffer(DiscoveryProtocol::longestReply, '\0');
    for (const Deadline deadline(m_clock, window); !deadline.hasPassed();) {
        pollfd readable{.fd = socket.get(), .events = POLLIN};
        const Duration wait = std::min(deadline.remaining(), longestWait);
        // Rounded up, since a remainder of 0.4 ms cut to 0 would make the loop spin until the
        // deadline.
        if (::poll(&readable, 1, int(std::chrono::ceil<std::chrono::milliseconds>(wait).count())) <= 0)
            continue;
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        // A datagram can be discarded after `poll` has reported it; MSG_DONTWAIT then returns an
        // error instead of blocking past the window.
        const ssize_t size = ::recvfrom(socket.get(), buffer.data(), std::size_t(buffer.size()), MSG_DONTWAIT,
                                        reinterpret_cast<sockaddr*>(&sender), &senderSize);
        // Printers answer from a port of their choosing; anyone else who answers is not the printer.
        if (size > 0 && ntohl(sender.sin_addr.s_addr) == printer->bits &&
            DiscoveryProtocol::isPrinterReply(buffer.first(size), *printer))
            return true;
    }
    return false;
}

}
