/*
 * Translates between Avahi's D-Bus messages and the program's own records, and asks the two
 * questions that one call can answer. Each question opens a private bus connection for its single
 * call, so it shares no state with a browser or advertiser. A service's answer is unpacked by
 * position, and an error reply becomes an error text or no value.
 */
#include "platform/linux/Avahi.h"

#include "platform/linux/BusClient.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

namespace corvane::Avahi {

namespace {

constexpr int ipv4 = 0;

namespace Resolved {
// Positions in the argument list; those left out, such as the interface, the type and the address,
// are not read.
enum Argument { name = 2, host = 5, port = 8, txt = 9 };
}

QStringList txtEntries(const QDBusMessage& resolved) {
    QStringList entries;
    for (const QByteArray& entry : qdbus_cast<QByteArrayList>(resolved.arguments().value(Resolved::txt)))
        entries.append(QString::fromUtf8(entry));
    return entries;
}

/// Whether the error says no more than that nobody answered in time.
bool isSilence(const QDBusMessage& error) {
    // Only the end of the name is compared, because the bus library and the daemon put different
    // prefixes before it.
    return error.errorName().endsWith(".TimeoutError") || error.errorName().endsWith(".NoReply");
}

}

QVariant txtArgument(const QStringList& entries) {
    // Qt can put a list of byte arrays into a message only once the type is registered; repeating
    // the registration does no harm.
    qDBusRegisterMetaType<QByteArrayList>();
    QByteArrayList bytes;
    for (const QString& entry : entries)
        bytes.append(entry.toUtf8());
    return QVariant::fromValue(bytes);
}

QString newObjectPath(const QDBusMessage& reply) {
    return isReply(reply) ? reply.arguments().value(0).value<QDBusObjectPath>().path() : QString();
}

BonjourService resolvedService(const QDBusMessage& message) {
    // `value` gives an invalid variant for a missing argument, so a short message yields empty
    // texts and port 0.
    const QVariantList arguments = message.arguments();
    return {.name = arguments.value(Resolved::name).toString(),
            .host = arguments.value(Resolved::host).toString(),
            .port = arguments.value(Resolved::port).value<quint16>(),
            .txt = parseTxtEntries(txtEntries(message))};
}

Bonjour::ResolveResult resolveService(const QString& name, const QString& type, Duration timeout) {
    const QDBusMessage reply = PrivateBus().call({service, serverPath, server, "ResolveService"},
                                                 {any, any, name, type, domain, any, withoutAddress}, timeout);
    // Silence is told apart from failure: both come back without a service, but only a real
    // failure has an error text.
    if (!isReply(reply))
        return {.error = isSilence(reply) ? QString() : reply.errorMessage()};

    const BonjourService found = resolvedService(reply);
    qsizetype bytes = found.host.toUtf8().size();
    // Counts the answer's size from its parsed entries: key "ty" with value "X1" adds 5 bytes, the
    // equals sign included.
    for (const auto& [key, value] : found.txt.asKeyValueRange())
        bytes += (key + u'=' + value).toUtf8().size();
    return {.service = found, .answerBytes = bytes};
}

std::optional<IPv4Address> resolveHost(const QString& host, Duration timeout) {
    // This reply has its own order: interface, protocol, name, address protocol, address.
    constexpr int addressArgument = 4;
    const QDBusMessage reply =
        PrivateBus().call({service, serverPath, server, "ResolveHostName"}, {any, any, host, ipv4, noFlags}, timeout);
    return isReply(reply) ? IPv4Address::parse(reply.arguments().value(addressArgument).toString()) : std::nullopt;
}

}
