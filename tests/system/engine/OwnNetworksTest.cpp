#include "core/UniqueFd.h"
#include "link/EngineURI.h"
#include "system/engine/EngineHostTest.h"

#include <QHostAddress>

#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace corvane::test {

namespace {

/// Other computers on the LAN, by addresses of every kind: on this computer's subnets, of other subnets in the ranges
/// that are local by their kind, and beyond. The test LAN carries them all; nothing leaves the test host.
class OwnNetworksTest : public EngineHostTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {queue}));
        // This computer is on an IPv6 subnet with a global prefix too, as computers on an IPv6 LAN are, and the other
        // subnets are reached on the same wire.
        testhost::administer(host, {"ip", "-6", "addr", "add", "2001:db8:77::100/64", "dev", "eth0", "nodad"});
        for (const char* subnet : {"198.51.100.0/24", "192.168.9.0/24"})
            testhost::administer(host, {"ip", "route", "add", subnet, "dev", "eth0"});
        for (const char* subnet : {"2001:db8:99::/64", "fd00:99::/64"})
            testhost::administer(host, {"ip", "-6", "route", "add", subnet, "dev", "eth0"});
        // A second interface, on a public subnet, whose neighbour here reaches this computer over the first.
        testhost::administer(host, {"ip", "link", "add", "eth1", "type", "veth", "peer", "name", "eth1-end"});
        testhost::administer(host, {"ip", "addr", "add", "203.0.113.1/24", "dev", "eth1"});
        for (const char* end : {"eth1", "eth1-end"})
            testhost::administer(host, {"ip", "link", "set", end, "up"});
        testhost::administer(host, {"ip", "route", "add", "203.0.113.9/32", "dev", "eth0"});
        for (const char* address : {"198.51.100.7/32", "192.168.9.9/32", "203.0.113.9/32", "100.64.0.7/32",
                                    "2001:db8:77::101/64", "2001:db8:99::5/64", "fd00:99::5/64"})
            others.addAddress(address);
        testhost::administer(host, {"ip", "route", "add", "100.64.0.0/10", "dev", "eth0"});
    }

    /// One request to the engine from that address of the other computers, and the whole answer.
    QByteArray ask(const QString& from, const QByteArray& request) const {
        const bool isIPv6 = from.contains(u':');
        const QHostAddress source(from);
        const QHostAddress engine(isIPv6 ? "2001:db8:77::100" : "10.77.0.100");
        UniqueFd socket;
        others.inside([&] { socket = UniqueFd(::socket(isIPv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); });
        const timeval wait{.tv_sec = 30, .tv_usec = 0};
        ::setsockopt(socket.get(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        const auto connected = [&](const auto& local, const auto& remote) {
            return ::bind(socket.get(), reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                   ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0;
        };
        bool isConnected = false;
        if (isIPv6) {
            sockaddr_in6 local{.sin6_family = AF_INET6};
            sockaddr_in6 remote{.sin6_family = AF_INET6, .sin6_port = htons(EngineURI::port)};
            Q_IPV6ADDR bytes = source.toIPv6Address();
            std::memcpy(&local.sin6_addr, &bytes, sizeof bytes);
            bytes = engine.toIPv6Address();
            std::memcpy(&remote.sin6_addr, &bytes, sizeof bytes);
            isConnected = connected(local, remote);
        } else {
            const sockaddr_in local{.sin_family = AF_INET, .sin_addr = {htonl(source.toIPv4Address())}};
            const sockaddr_in remote{
                .sin_family = AF_INET, .sin_port = htons(EngineURI::port), .sin_addr = {htonl(engine.toIPv4Address())}};
            isConnected = connected(local, remote);
        }
        EXPECT_TRUE(isConnected) << from.toStdString() << ": " << std::strerror(errno);
        if (!isConnected)
            return {};
        ::send(socket.get(), request.constData(), std::size_t(request.size()), MSG_NOSIGNAL);
        QByteArray answer;
        for (char buffer[4096]; const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);) {
            if (got < 0)
                break;
            answer.append(buffer, got);
        }
        return answer;
    }

    const QString queue = "7731R00001E/lan";
    sim::NetworkPrinter printer{"10.77.0.2"};
    LanNode others{"10.77.0.50"};
};

TEST_F(OwnNetworksTest, OnlyThisComputersOwnNetworksMayPrintOrAct) {
    const struct {
        const char* from;
        bool isAdmitted;
    } cases[] = {
        {"198.51.100.7", false},    // A public address: it printed on the old code.
        {"2001:db8:99::5", false},  // A global IPv6 address of another subnet: it printed too.
        {"2001:db8:77::101", true}, // This computer's own IPv6 subnet, from a global address: the relay refused it.
        {"192.168.9.9", true},      // Private, of another subnet.
        {"fd00:99::5", true},       // Unique-local, of another subnet.
        {"10.77.0.50", true},       // The subnet of this computer's IPv4 address.
        {"203.0.113.9", true},      // The subnet of its second interface.
        {"100.64.0.7", false},      // Carrier-grade NAT: the provider's network, not this one.
    };
    int printed = 0;
    for (const auto& [from, isAdmitted] : cases) {
        SCOPED_TRACE(from);
        const QByteArray relay = ask(from, "GET /vel/v1/capabilities HTTP/1.1\r\nHost: localhost\r\n\r\n");
        EXPECT_TRUE(relay.startsWith(isAdmitted ? "HTTP/1.1 200 " : "HTTP/1.1 403 ")) << relay.toStdString();
        if (!isAdmitted)
            EXPECT_THAT(QString::fromUtf8(relay), HasText("only available on the local network"));

        const QByteArray job = ask(from, IppRequest(IPP_OP_PRINT_JOB, queue).document(pdf).toBytes());
        if (!isAdmitted) {
            EXPECT_TRUE(job.startsWith("HTTP/1.1 403 ")) << job.left(200).toStdString();
            // Every road, whatever the request says of where it comes from.
            for (const QByteArray& other :
                 {IppRequest(IPP_OP_GET_PRINTER_ATTRIBUTES, queue).toBytes(),
                  QByteArray("GET / HTTP/1.1\r\nHost: localhost\r\nX-Forwarded-For: 10.77.0.50\r\n\r\n"),
                  QByteArray("GET /vel/v1/capabilities HTTP/1.1\r\nHost: 10.77.0.100:6311\r\n"
                             "X-Forwarded-For: 127.0.0.1\r\nForwarded: for=127.0.0.1\r\n\r\n")})
                EXPECT_TRUE(ask(from, other).startsWith("HTTP/1.1 403 ")) << other.left(60).toStdString();
            continue;
        }
        const auto answer = IppMessage::decode(QByteArrayView(job).sliced(job.indexOf("\r\n\r\n") + 4));
        ASSERT_TRUE(answer) << job.left(200).toStdString();
        EXPECT_EQ(answer->message.status(), IPP_STATUS_OK);
        ++printed;
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == printed; }));
    }
    // The last job was admitted and has printed, so anything of a refused one would have come out before it.
    EXPECT_EQ(printer.labelCount(), printed);
}

}

}
