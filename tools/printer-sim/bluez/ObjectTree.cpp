#include "printer-sim/bluez/ObjectTree.h"

#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QUuid>

namespace corvane::sim::bluez {

namespace {

using Interfaces = QMap<QString, QVariantMap>;
using ManagedObjects = QMap<QDBusObjectPath, Interfaces>;

constexpr char serviceName[] = "org.bluez";
constexpr char objectManager[] = "org.freedesktop.DBus.ObjectManager";

}

ObjectTree::ObjectTree()
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SystemBus, QUuid::createUuid().toString())) {
    qDBusRegisterMetaType<Interfaces>();
    qDBusRegisterMetaType<ManagedObjects>();
    m_connection.registerVirtualObject("/", this, QDBusConnection::SubPath);
}

ObjectTree::~ObjectTree() {
    m_connection.unregisterService(serviceName);
    m_connection.unregisterObject("/", QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(m_connection.name());
}

bool ObjectTree::takeName() {
    return m_connection.registerService(serviceName);
}

void ObjectTree::add(const QString& path, Object object) {
    const Interfaces interfaces{{object.interface, object.properties}};
    m_objects.insert(path, object);
    signal("/", objectManager, "InterfacesAdded",
           {QVariant::fromValue(QDBusObjectPath(path)), QVariant::fromValue(interfaces)});
}

void ObjectTree::remove(const QString& path) {
    for (const QString& each : m_objects.keys()) {
        if (each == path || each.startsWith(path + u'/')) {
            signal("/", objectManager, "InterfacesRemoved",
                   {QVariant::fromValue(QDBusObjectPath(each)), QStringList{m_objects.take(each).interface}});
        }
    }
}

QVariant ObjectTree::get(const QString& path, const QString& name) const {
    return m_objects.value(path).properties.value(name);
}

void ObjectTree::set(const QString& path, const QString& name, const QVariant& value) {
    const auto object = m_objects.find(path);
    if (object == m_objects.end())
        return;
    QVariantMap changed;
    QStringList invalidated;
    if (value.isValid())
        changed[name] = object->properties[name] = value;
    else if (object->properties.remove(name) > 0)
        invalidated.append(name);
    else
        return;
    signal(path, "org.freedesktop.DBus.Properties", "PropertiesChanged", {object->interface, changed, invalidated});
}

void ObjectTree::reply(const QDBusMessage& call, const QVariantList& values) {
    m_connection.send(call.createReply(values));
}

void ObjectTree::fail(const QDBusMessage& call, const QString& error, const QString& description) {
    m_connection.send(call.createErrorReply("org.bluez.Error." + error, description.isEmpty() ? error : description));
}

void ObjectTree::signal(const QString& path, const QString& interface, const QString& name,
                        const QVariantList& values) {
    QDBusMessage message = QDBusMessage::createSignal(path, interface, name);
    message.setArguments(values);
    m_connection.send(message);
}

bool ObjectTree::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    if (message.path() == "/" && message.member() == "GetManagedObjects") {
        ManagedObjects all;
        for (const auto& [path, object] : m_objects.asKeyValueRange())
            all.insert(QDBusObjectPath(path), {{object.interface, object.properties}});
        reply(message, {QVariant::fromValue(all)});
    } else if (!contains(message.path())) {
        connection.send(message.createErrorReply(QDBusError::UnknownObject, message.path()));
    } else if (const Method method = m_objects.value(message.path()).methods.value(message.member())) {
        method(message);
    } else {
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, message.member()));
    }
    return true;
}

}
