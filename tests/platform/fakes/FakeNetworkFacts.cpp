/*
 * Answers network questions from lists and tables that the test fills, so nothing here touches a
 * real network. Both forward lookups share one helper, and an empty table value comes back as no
 * answer. Single pings and series add to one list under the mutex, because they may run on a
 * worker while the test reads that list.
 */
#include "platform/fakes/FakeNetworkFacts.h"

#include <bit>
#include <condition_variable>

namespace corvane::test {

namespace {

// A name without an entry is parsed itself, so a literal address needs no entry. One trailing dot
// is dropped first: "desk.local." finds "desk.local".
std::optional<IPv4Address> lookUp(const QMap<QString, QString>& hosts, QString name) {
    if (name.endsWith(u'.'))
        name.chop(1);
    return IPv4Address::parse(hosts.value(name, name));
}

std::optional<QString> unlessEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional(text);
}

}

QStringList FakeNetworkFacts::pinged() const {
    const std::scoped_lock lock(m_mutex);
    return m_pinged;
}

std::optional<NetworkInterface> FakeNetworkFacts::primaryInterface() const {
    return interfaces.isEmpty() ? std::nullopt : std::optional(interfaces.first());
}

QStringList FakeNetworkFacts::localAddresses() const {
    QStringList addresses{"127.0.0.1", "::1"};
    for (const NetworkInterface& interface : interfaces)
        addresses.append(interface.address.toString());
    return addresses;
}

QList<LocalNetwork> FakeNetworkFacts::localNetworks() const {
    QList<LocalNetwork> networks;
    // The prefix length is the number of set mask bits: 0xFFFFFF00 gives 24.
    for (const NetworkInterface& interface : interfaces)
        networks.append(
            {.address = QHostAddress(interface.address.bits), .prefixLength = std::popcount(interface.mask.bits)});
    return networks;
}

std::optional<QString> FakeNetworkFacts::arpMAC(IPv4Address address) const {
    return unlessEmpty(arpTable.value(address.toString()));
}

std::optional<IPv4Address> FakeNetworkFacts::resolveIPv4(const QString& name) const {
    return lookUp(hosts, name);
}

std::optional<IPv4Address> FakeNetworkFacts::resolveIPv4Directly(const QString& name) const {
    return lookUp(directHosts, name);
}

// When several names share the address, the first in the map's key order is returned.
std::optional<QString> FakeNetworkFacts::reverseName(IPv4Address address) const {
    return unlessEmpty(hosts.key(address.toString()));
}

bool FakeNetworkFacts::ping(IPv4Address address) const {
    const std::scoped_lock lock(m_mutex);
    m_pinged.append(address.toString());
    return pingable.contains(address.toString());
}

ProcessResult FakeNetworkFacts::pingSeries(IPv4Address address, std::stop_token stop, OutputHandler onOutput) const {
    // The pieces go out before the mutex is taken, so the handler may call `pinged` without a
    // deadlock.
    for (const QByteArray& piece : pingOutput)
        onOutput(piece);

    std::unique_lock lock(m_mutex);
    m_pinged.append(address.toString());
    if (!pingSeriesRunsUntilStopped)
        return pingResult;
    // The predicate never holds, so a stop request alone ends the wait, at once if it came
    // earlier. The mutex is released meanwhile, which keeps `pinged` usable.
    std::condition_variable_any().wait(lock, stop, [] { return false; });
    return {.end = ProcessResult::End::stopped, .exitCode = 15};
}

}
