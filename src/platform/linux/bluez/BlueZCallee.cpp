/*
 * Registers an object at its path on the bus and turns BlueZ's calls into replies through
 * answer().
 */
#include "platform/linux/bluez/BlueZCallee.h"

namespace corvane {

BlueZCallee::BlueZCallee(BlueZBus& bus, const QString& path) : m_bus(bus), m_path(path) {
    bus.connection().registerVirtualObject(path, this);
}

bool BlueZCallee::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    const QString device = message.arguments().value(0).value<QDBusObjectPath>().path();
    const auto values = m_bus.isFromBlueZ(message) ? answer(message, device) : std::nullopt;
    connection.send(values ? message.createReply(*values)
                           : message.createErrorReply("org.bluez.Error.Rejected", "Rejected"));
    // True even after a rejection, as a reply has been sent; otherwise Qt would add its own error.
    return true;
}

}
