/*
 * Asks Avahi for the full host name when the daemon appears and whenever its state changes, and
 * passes on only a name that differs from the last.
 */
#include "platform/linux/AvahiHostName.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "platform/linux/Avahi.h"

namespace corvane {

AvahiHostName::AvahiHostName(Handler onName)
    : BusClient(Avahi::service, {Avahi::server}), m_onName(std::move(onName)) {}

void AvahiHostName::daemonVanished() {
    tell({});
}

void AvahiHostName::signalArrived(const QDBusMessage& message) {
    // Each rename passes through several states, and the name is the new one from the first of them on.
    if (message.member() == "StateChanged" && message.path() == Avahi::serverPath)
        ask();
}

void AvahiHostName::ask() {
    const QDBusMessage reply = call(Avahi::serverPath, Avahi::server, "GetHostNameFqdn");
    // An error reply counts as an empty name. "Host-2.local." becomes "host-2.local".
    QString name = isReply(reply) ? reply.arguments().value(0).toString().trimmed().toLower() : QString();
    if (name.endsWith(u'.'))
        name.chop(1);
    tell(name);
}

void AvahiHostName::tell(const QString& name) {
    // `m_name` starts empty, so a daemon that is absent from the start causes no call to the
    // handler.
    if (name == m_name)
        return;
    m_name = name;
    if (!name.isEmpty())
        Logger::info("DNS-SD", compose("Avahi answers for this computer as {}", name));
    m_onName(name);
}

}
