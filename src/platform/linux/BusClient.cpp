#include "platform/linux/BusClient.h"

#include "core/Text.h"

#include <QTimer>

namespace corvane {

namespace {

// A bus that has gone cannot announce its return, so the client asks.
constexpr auto checkPeriod = 2s;

}

PrivateBus::PrivateBus()
    : m_name("corvane-" + randomUUID()),
      m_connection(QDBusConnection::connectToBus(QDBusConnection::SystemBus, m_name)) {}

PrivateBus::~PrivateBus() {
    QDBusConnection::disconnectFromBus(m_name);
}

QDBusMessage PrivateBus::call(const Method& method, const QVariantList& arguments, Duration timeout) {
    QDBusMessage message = QDBusMessage::createMethodCall(method.service, method.path, method.interface, method.name);
    message.setArguments(arguments);
    return m_connection.call(message, QDBus::Block, static_cast<int>(wholeMilliseconds(timeout)));
}

BusClient::BusClient(QString service, QStringList interfaces)
    : m_service(std::move(service)), m_interfaces(std::move(interfaces)) {}

void BusClient::start() {
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &BusClient::check);
    timer->start(checkPeriod);
    check();
    if (!hasDaemon())
        daemonVanished();
}

QDBusMessage BusClient::call(const QString& path, const QString& interface, const QString& method,
                             const QVariantList& arguments) {
    if (!hasDaemon() || thread()->isInterruptionRequested())
        return QDBusMessage::createError(QDBusError::Disconnected, "not connected to " + m_service);
    return m_bus->call({m_owner, path, interface, method}, arguments);
}

void BusClient::receive(const QDBusMessage& message) {
    // A signal of the daemon's predecessor may still have been in the queue.
    if (message.service() == m_owner)
        signalArrived(message);
}

/// Empty when there is no daemon; nothing when the bus did not say.
std::optional<QString> BusClient::currentOwner() {
    if (!m_bus->connection().isConnected())
        return QString();
    const QDBusMessage reply = m_bus->call(
        {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner"}, {m_service});
    if (isReply(reply))
        return reply.arguments().value(0).toString();
    return reply.errorName().endsWith(".NameHasNoOwner") ? std::optional(QString()) : std::nullopt;
}

void BusClient::check() {
    if (hasDaemon()) {
        if (currentOwner().value_or(m_owner) == m_owner)
            return daemonRemains();
        m_owner.clear();
        m_bus.reset();
        daemonVanished();
    }

    if (!m_bus || !m_bus->connection().isConnected())
        m_bus = std::make_unique<PrivateBus>();
    m_owner = currentOwner().value_or(QString());
    if (!hasDaemon())
        return;
    // For every path, and before any object is made: an object's first signals can overtake the reply that names it.
    for (const QString& interface : m_interfaces)
        m_bus->connection().connect(m_owner, {}, interface, {}, this, SLOT(receive(QDBusMessage)));
    daemonAppeared();
}

}
