/*
 * Answers questions about this machine's network from three sources: Qt's list of interfaces, the
 * C library's resolver, and the `ping` program run through the process runner. The interface
 * questions read Qt's list afresh at every call and keep nothing. The resolver questions go
 * through askWithin, which hands a blocking look-up to a detached thread and waits for it a
 * limited time, so an answer that comes too late looks the same to the caller as none. The two
 * ping calls append the address to argument lists that the derived class gave to the constructor.
 */
#include "platform/PosixNetworkFacts.h"

#include "core/Mac.h"
#include "core/Text.h"

#include <QNetworkInterface>
#include <QSysInfo>

#include <array>
#include <cstring>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <netdb.h>

namespace corvane {

namespace {

constexpr Duration pingTimeout = 10s;
constexpr Duration pingSeriesTimeout = 30s;

/// The resolver cannot be interrupted, so a question that overruns is left to finish on a thread of its own.
template <typename Question, typename Answer = std::invoke_result_t<Question>>
Answer askWithin(Duration timeout, Question question) {
    // The question moves into the task and the task into the thread, so it may outlive this call.
    // It must own all that it uses, which is why the callers capture by value.
    std::packaged_task<Answer()> task(std::move(question));
    std::future<Answer> answer = task.get_future();
    std::thread(std::move(task)).detach();
    // The future of a packaged task does not wait when it is destroyed, so an overrun really
    // returns here. Answer() is then an empty optional for both callers.
    return answer.wait_for(timeout) == std::future_status::ready ? answer.get() : Answer();
}

std::optional<IPv4Address> firstAddressOf(const QByteArray& host) {
    // AF_INET keeps the answers to IPv4, so that the copy into a sockaddr_in below fits.
    const addrinfo hints{.ai_family = AF_INET, .ai_socktype = SOCK_STREAM};
    addrinfo* answers = nullptr;
    if (::getaddrinfo(host.constData(), nullptr, &hints, &answers) != 0 || !answers)
        return std::nullopt;
    // Copied out before the list is freed. Only the first answer counts, however many the host
    // has.
    sockaddr_in first{};
    std::memcpy(&first, answers->ai_addr, sizeof first);
    ::freeaddrinfo(answers);
    return IPv4Address{ntohl(first.sin_addr.s_addr)};
}

std::optional<QString> nameOf(IPv4Address address) {
    const sockaddr_in peer{.sin_family = AF_INET, .sin_addr = {htonl(address.bits)}};
    std::array<char, NI_MAXHOST> name{};
    // With NI_NAMEREQD an address that has no name is a failure; without it the digits of the
    // address would come back as if they were its name.
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, name.data(), name.size(), nullptr, 0,
                      NI_NAMEREQD) != 0)
        return std::nullopt;
    return unlessEmpty(QString::fromUtf8(name.data()));
}

bool isActive(const QNetworkInterface& interface) {
    const auto flags = interface.flags();
    return flags.testFlags(QNetworkInterface::IsUp | QNetworkInterface::IsRunning) &&
           !flags.testFlag(QNetworkInterface::IsLoopBack);
}

}

QList<NetworkInterface> PosixNetworkFacts::activeInterfaces() const {
    QList<NetworkInterface> active;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!isActive(interface))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol || entry.ip().toIPv4Address() == 0)
                continue;
            // An interface with two IPv4 addresses gives two entries, with the same name and MAC.
            active.append({.name = interface.name(),
                           .address = {entry.ip().toIPv4Address()},
                           .mask = {entry.netmask().toIPv4Address()},
                           .mac = macKey(interface.hardwareAddress())});
        }
    }
    return active;
}

QStringList PosixNetworkFacts::localAddresses() const {
    QStringList addresses{"127.0.0.1", "::1"};
    for (const QHostAddress& address : QNetworkInterface::allAddresses())
        addresses.append(address.toString().section(u'%', 0, 0));
    // Cutting the scope turns "fe80::1%en0" into "fe80::1", so addresses of different interfaces
    // can become equal, and Qt's list has the loopback addresses too.
    addresses.removeDuplicates();
    return addresses;
}

QList<LocalNetwork> PosixNetworkFacts::localNetworks() const {
    QList<LocalNetwork> networks;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        // A point-to-point link, such as a tunnel, has a peer at its other end rather than a network of neighbours.
        const auto flags = interface.flags();
        // Unlike isActive, this does not ask for IsRunning, and the entries below may be IPv6 as
        // well.
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack) ||
            flags.testFlag(QNetworkInterface::IsPointToPoint))
            continue;
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            // A prefix of none would make every address a neighbour.
            if (entry.prefixLength() > 0)
                networks.append({.address = entry.ip(), .prefixLength = entry.prefixLength()});
        }
    }
    return networks;
}

QString PosixNetworkFacts::hostName() const {
    return QSysInfo::machineHostName();
}

std::optional<IPv4Address> PosixNetworkFacts::resolveIPv4(const QString& host) const {
    const QString name = withoutFinalDot(host);
    // An address written in digits is answered at once, without a thread or the resolver.
    if (const auto address = IPv4Address::parse(name))
        return address;
    // A host of "." alone ends up here too, once its dot is gone.
    if (name.isEmpty())
        return std::nullopt;
    return askWithin(lookUpTimeout, [bytes = name.toUtf8()] { return firstAddressOf(bytes); });
}

std::optional<QString> PosixNetworkFacts::reverseName(IPv4Address address) const {
    return askWithin(lookUpTimeout, [address] { return nameOf(address); });
}

bool PosixNetworkFacts::ping(IPv4Address address) const {
    const QStringList arguments = m_ping.once + QStringList(address.toString());
    return m_tools.run({.program = m_ping.program, .arguments = arguments, .timeout = pingTimeout}).succeeded();
}

ProcessResult PosixNetworkFacts::pingSeries(IPv4Address address, std::stop_token stop, OutputHandler onOutput) const {
    return m_tools.run({.program = m_ping.program,
                        .arguments = m_ping.series + QStringList(address.toString()),
                        .timeout = pingSeriesTimeout,
                        .stop = std::move(stop),
                        .onOutput = std::move(onOutput)});
}

QString PosixNetworkFacts::withoutFinalDot(const QString& host) {
    // Takes off one dot at most: "printer.local." becomes "printer.local", but "host.." keeps one.
    return host.endsWith(u'.') ? host.chopped(1) : host;
}

}
