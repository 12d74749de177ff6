/*
 * Keeps a local copy of BlueZ's objects and derives the radio's state from it. load() fetches
 * everything once, after which the three signal handlers merge each change through store() and
 * then tell the listeners. When the service goes away or refuses, lose() empties the copy and
 * records why, and a new owner of the name starts load() again. The mutex guards only m_objects
 * and is not recursive, so no signal may be emitted and no reading method called while it is held.
 */
#include "platform/linux/bluez/BlueZBus.h"

#include "core/EnumNames.h"
#include "core/Mac.h"
#include "core/Text.h"

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

#include <cerrno>

namespace corvane {

namespace {

using Interfaces = QMap<QString, QVariantMap>;

constexpr char serviceName[] = "org.bluez";
constexpr char objectManager[] = "org.freedesktop.DBus.ObjectManager";

// Longer than any caller waits: they keep their own time.
constexpr int replyTimeoutMs = 60'000;

// Searched by name, so two errors may share a status.
constexpr EnumName<int> errorStatuses[] = {
    {EEXIST, "org.bluez.Error.AlreadyExists"},
    {EISCONN, "org.bluez.Error.AlreadyConnected"},
    {EINPROGRESS, "org.bluez.Error.InProgress"},
    {EPERM, "org.bluez.Error.NotPermitted"},
    {EACCES, "org.bluez.Error.AuthenticationFailed"},
    {ECONNREFUSED, "org.bluez.Error.AuthenticationRejected"},
    {ECANCELED, "org.bluez.Error.AuthenticationCanceled"},
    {ETIMEDOUT, "org.bluez.Error.AuthenticationTimeout"},
    {EHOSTDOWN, "org.bluez.Error.ConnectionAttemptFailed"},
    {ENOTCONN, "org.bluez.Error.NotConnected"},
    {ENETDOWN, "org.bluez.Error.NotReady"},
    {ENODEV, "org.freedesktop.DBus.Error.UnknownObject"},
    {ETIMEDOUT, "org.freedesktop.DBus.Error.NoReply"},
};

constexpr EnumName<BluetoothBlock> blockingErrors[] = {
    {BluetoothBlock::accountRefused, "org.freedesktop.DBus.Error.AccessDenied"},
    {BluetoothBlock::serviceMissing, "org.freedesktop.DBus.Error.NameHasNoOwner"},
    {BluetoothBlock::serviceMissing, "org.freedesktop.DBus.Error.ServiceUnknown"},
};

/// As it is advertised: the maker's number, low byte first, and then its data.
QByteArray manufacturerBytes(const QVariant& property) {
    // The property is a map from maker to data, of which only the entry with the lowest number is
    // used. Maker 0x0123 with data AA gives the bytes 23 01 AA.
    const auto byMaker = qdbus_cast<QMap<quint16, QVariant>>(property);
    if (byMaker.isEmpty())
        return {};
    const quint16 maker = byMaker.firstKey();
    return QByteArray().append(char(maker & 0xFF)).append(char(maker >> 8)).append(byMaker.first().toByteArray());
}

QString pathArgument(const QDBusMessage& message) {
    return message.arguments().value(0).value<QDBusObjectPath>().path();
}

}

int BlueZ::statusOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return 0;
    // An error that is not in the table still has to differ from 0, which means success.
    return valueIn(errorStatuses, reply.errorName()).value_or(EIO);
}

BluetoothBlock BlueZ::blockOf(const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage)
        return BluetoothBlock::none;
    // A reply that never came, and any error that BlueZ itself should not give to this call.
    return valueIn(blockingErrors, reply.errorName()).value_or(BluetoothBlock::serviceSilent);
}

// Shortens only UUIDs built on the Bluetooth base: "0000180f-0000-1000-8000-00805f9b34fb" becomes
// "180F". Others keep their full length, in upper case.
QString BlueZ::shortUuid(const QString& uuid) {
    const QString upper = uuid.toUpper();
    return upper.startsWith("0000") && upper.endsWith("-0000-1000-8000-00805F9B34FB") ? upper.sliced(4, 4) : upper;
}

// The connection is not shared: BlueZ ties a discovery, an agent and a profile to it, and drops them when it closes.
BlueZBus::BlueZBus() : m_connection(QDBusConnection::connectToBus(QDBusConnection::SystemBus, randomUUID())) {
    const auto* watcher =
        new QDBusServiceWatcher(serviceName, m_connection, QDBusServiceWatcher::WatchForOwnerChange, this);
    // A start has only a new owner and a stop only an old one. A hand-over has both, so the old
    // copy is dropped before the new one is fetched.
    connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString& oldOwner, const QString& newOwner) {
                if (!oldOwner.isEmpty())
                    lose(RadioState::resetting, BluetoothAuthorization::restricted, BluetoothBlock::serviceStopped);
                if (!newOwner.isEmpty())
                    load();
            });

    // Subscribed before load() asks for the objects, so that no change can fall between the answer
    // and the first signal.
    m_connection.connect(serviceName, "/", objectManager, "InterfacesAdded", this,
                         SLOT(handleInterfacesAdded(QDBusMessage)));
    m_connection.connect(serviceName, "/", objectManager, "InterfacesRemoved", this,
                         SLOT(handleInterfacesRemoved(QDBusMessage)));
    // The empty path matches every object, as adapters and devices all report their changes this
    // way.
    m_connection.connect(serviceName, {}, "org.freedesktop.DBus.Properties", "PropertiesChanged", this,
                         SLOT(handlePropertiesChanged(QDBusMessage)));
    if (m_connection.isConnected())
        load();
    else
        lose(RadioState::unsupported, BluetoothAuthorization::restricted, BluetoothBlock::serviceSilent);
}

BlueZBus::~BlueZBus() {
    // Qt keeps a named connection open until it is given up by name, even when m_connection is
    // gone.
    QDBusConnection::disconnectFromBus(m_connection.name());
}

QDBusPendingCall BlueZBus::send(const Call& call) {
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName, call.path, call.interface, call.method);
    message.setArguments(call.arguments);
    message.setAutoStartService(false); // On a computer without a radio that would only time out.
    return m_connection.asyncCall(message, replyTimeoutMs);
}

void BlueZBus::call(const Call& call, QObject* context, OnReply onReply) {
    whenFinished(send(call), context, std::move(onReply));
}

void BlueZBus::whenFinished(const QDBusPendingCall& pending, QObject* context, OnReply onReply) {
    // The context is the watcher's parent as well as the receiver, so destroying it drops the
    // callback together with everything it captured. A call that has already finished still
    // reports, from the event loop.
    auto* watcher = new QDBusPendingCallWatcher(pending, context);
    connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, onReply = std::move(onReply)] {
        // Deferred, because the watcher is still emitting and its reply is read next.
        watcher->deleteLater();
        onReply(watcher->reply());
    });
}

// Messages carry the sender's unique name, not "org.bluez", hence the comparison with m_owner.
// While that is empty, every message is turned away.
bool BlueZBus::isFromBlueZ(const QDBusMessage& message) const {
    return !m_owner.isEmpty() && message.service() == m_owner;
}

void BlueZBus::load() {
    // Signals that arrive before this reply are ignored, and nothing is lost by it: BlueZ sent
    // them earlier, so the reply already contains their changes.
    call({"/", objectManager, "GetManagedObjects"}, this, [this](const QDBusMessage& reply) {
        const BluetoothBlock block = BlueZ::blockOf(reply);
        if (block == BluetoothBlock::accountRefused)
            return lose(RadioState::unauthorized, BluetoothAuthorization::denied, block);
        if (block != BluetoothBlock::none)
            return lose(RadioState::unsupported, BluetoothAuthorization::restricted, block);

        m_owner = reply.service();
        const auto objects = qdbus_cast<QMap<QDBusObjectPath, Interfaces>>(reply.arguments().value(0));
        for (const auto& [path, interfaces] : objects.asKeyValueRange()) {
            for (const auto& [interface, values] : interfaces.asKeyValueRange())
                store(path.path(), interface, values);
        }
        // Set before followAdapter(), since listeners to stateChanged may ask for both at once.
        m_authorization = BluetoothAuthorization::allowedAlways;
        m_block = BluetoothBlock::none;
        followAdapter();
    });
}

void BlueZBus::lose(RadioState state, BluetoothAuthorization authorization, BluetoothBlock block) {
    // Has to be read before the copy is cleared, as nothing could be listed afterwards.
    const QStringList lostDevices = devices();
    m_owner.clear();
    m_authorization = authorization;
    m_block = block;
    {
        // The lock ends before the signals below, whose receivers may call properties() and would
        // otherwise wait for it forever.
        const std::scoped_lock lock(m_mutex);
        m_objects.clear();
    }
    setState(state);
    // Sent for each device that was known, whether or not it was connected.
    for (const QString& path : lostDevices)
        emit deviceDisconnected(path);
}

void BlueZBus::store(const QString& path, const QString& interface, const QVariantMap& changed,
                     const QStringList& invalidated) {
    // Merges into what is there, so properties that the message does not mention keep their
    // values. Objects and interfaces not seen before are created on the way.
    const std::scoped_lock lock(m_mutex);
    QVariantMap& values = m_objects[path][interface];
    // Only the copy holds the maker's data as plain bytes. The propertiesChanged signal passes the
    // value on as it came from the bus.
    for (const auto& [name, value] : changed.asKeyValueRange())
        values.insert(name, name == "ManufacturerData" ? manufacturerBytes(value) : value);
    for (const QString& name : invalidated)
        values.remove(name);
}

void BlueZBus::handleInterfacesAdded(const QDBusMessage& message) {
    if (!isFromBlueZ(message))
        return;
    const QString path = pathArgument(message);
    const auto interfaces = qdbus_cast<Interfaces>(message.arguments().value(1));
    for (const auto& [interface, values] : interfaces.asKeyValueRange()) {
        // Stored first, so that a receiver of the signal finds the copy up to date.
        store(path, interface, values);
        emit propertiesChanged(path, interface, values);
    }
    if (interfaces.contains(BlueZ::adapterInterface))
        followAdapter();
}

void BlueZBus::handleInterfacesRemoved(const QDBusMessage& message) {
    if (!isFromBlueZ(message))
        return;
    const QString path = pathArgument(message);
    const QStringList interfaces = message.arguments().value(1).toStringList();
    {
        const std::scoped_lock lock(m_mutex);
        // An object may lose some interfaces and keep others; its entry goes with the last one.
        // This also removes the empty entry that the lookup creates for an unknown path.
        for (const QString& interface : interfaces)
            m_objects[path].remove(interface);
        if (m_objects[path].isEmpty())
            m_objects.remove(path);
    }
    if (interfaces.contains(BlueZ::adapterInterface))
        followAdapter();
    if (interfaces.contains(BlueZ::deviceInterface))
        emit deviceDisconnected(path);
}

void BlueZBus::handlePropertiesChanged(const QDBusMessage& message) {
    if (!isFromBlueZ(message))
        return;
    const QString interface = message.arguments().value(0).toString();
    const auto changed = qdbus_cast<QVariantMap>(message.arguments().value(1));
    store(message.path(), interface, changed, message.arguments().value(2).toStringList());

    // The state follows before propertiesChanged is emitted, so receivers see both in step.
    if (interface == BlueZ::adapterInterface)
        followAdapter();
    emit propertiesChanged(message.path(), interface, changed);
    // A change that does not mention "Connected" counts as still connected: one with only a new
    // RSSI reports no loss.
    if (interface == BlueZ::deviceInterface && !changed.value("Connected", true).toBool())
        emit deviceDisconnected(message.path());
}

// Works the state out afresh from the copy, so it can be called after any change to an adapter. If
// the powered one goes away, another powered one takes over without a change of state.
void BlueZBus::followAdapter() {
    const QString path = adapter();
    if (path.isEmpty())
        setState(RadioState::unsupported);
    else if (properties(path, BlueZ::adapterInterface).value("Powered").toBool())
        setState(RadioState::poweredOn);
    else
        setState(RadioState::poweredOff);
}

void BlueZBus::setState(RadioState state) {
    // The exchange gives back the old value, so repeated calls with the same state stay silent.
    if (m_state.exchange(state) != state)
        emit stateChanged(state);
}

QVariantMap BlueZBus::properties(const QString& path, const QString& interface) const {
    const std::scoped_lock lock(m_mutex);
    return m_objects.value(path).value(interface);
}

QStringList BlueZBus::paths(const QString& interface, const QString& parent) const {
    // The slash keeps siblings out: below "/org/bluez/hci1" the prefix does not match
    // "/org/bluez/hci10/dev". As the map is sorted, all matches stand together, from lowerBound()
    // to the first key without the prefix.
    const QString prefix = parent + u'/';
    const std::scoped_lock lock(m_mutex);
    QStringList found;
    for (auto object = m_objects.lowerBound(prefix); object != m_objects.end() && object.key().startsWith(prefix);
         ++object) {
        if (object->contains(interface))
            found.append(object.key());
    }
    return found;
}

QString BlueZBus::adapter() const {
    const QStringList adapters = paths(BlueZ::adapterInterface, BlueZ::managerPath);
    // With hci0 off and hci1 on, this picks hci1. If none is powered the first is used, and
    // without adapters the path is empty. The lock is taken anew for each question, so the copy
    // may change in between.
    for (const QString& path : adapters) {
        if (properties(path, BlueZ::adapterInterface).value("Powered").toBool())
            return path;
    }
    return adapters.value(0);
}

QStringList BlueZBus::devices() const {
    return paths(BlueZ::deviceInterface, adapter());
}

QString BlueZBus::devicePath(const QString& address) const {
    const QString key = macKey(address);
    for (const QString& path : devices()) {
        // Both addresses are compared as keys, not as written. An empty key must match nothing, or
        // it would find a device whose own address gives none.
        if (!key.isEmpty() && macKey(device(path).value("Address").toString()) == key)
            return path;
    }
    return {};
}

}
