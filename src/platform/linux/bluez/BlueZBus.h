/// The connection to BlueZ: a copy of its objects that its signals keep current, so that no question waits for D-Bus,
/// and calls that never block. It lives on the main thread; the copy may be read from any thread.
///
/// Bluetooth counts as permitted while BlueZ answers.
#pragma once

#include "platform/BluetoothRadio.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QMap>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

namespace corvane {

namespace BlueZ {

inline constexpr char managerPath[] = "/org/bluez";
inline constexpr char adapterInterface[] = "org.bluez.Adapter1";
inline constexpr char deviceInterface[] = "org.bluez.Device1";

/// A reply as a status: 0, or the `errno` value that is nearest to its error.
[[nodiscard]] int statusOf(const QDBusMessage& reply);

/// Why BlueZ could not be used, from the error with which the bus answered a call: its policy refused this account,
/// no process owns BlueZ's name, or the one that does never answered.
[[nodiscard]] BluetoothBlock blockOf(const QDBusMessage& reply);

/// A UUID in the form that `BLECentral` uses.
[[nodiscard]] QString shortUuid(const QString& uuid);

}

class BlueZBus final : public BluetoothRadio {
    Q_OBJECT

public:
    struct Call {
        QString path;
        QString interface;
        QString method;
        QVariantList arguments;
    };
    using OnReply = std::function<void(const QDBusMessage& reply)>;

    BlueZBus();
    ~BlueZBus() override;

    [[nodiscard]] RadioState state() const override { return m_state; }
    [[nodiscard]] BluetoothAuthorization authorization() const override { return m_authorization; }
    [[nodiscard]] BluetoothBlock block() const override { return m_block; }

    /// Empty when there is no such object.
    [[nodiscard]] QVariantMap properties(const QString& path, const QString& interface) const;
    [[nodiscard]] QVariantMap device(const QString& path) const { return properties(path, BlueZ::deviceInterface); }

    /// The objects below `parent` that have the interface, in the order of their paths.
    [[nodiscard]] QStringList paths(const QString& interface, const QString& parent) const;

    /// The adapter in use, a powered one if there is any, and its devices. A path is empty for none.
    [[nodiscard]] QString adapter() const;
    [[nodiscard]] QStringList devices() const;
    [[nodiscard]] QString devicePath(const QString& address) const;

    /// Calls reach BlueZ in the order in which they are made.
    QDBusPendingCall send(const Call& call);

    /// `onReply` gets the reply or the error, unless `context` has been destroyed by then.
    void call(const Call& call, QObject* context, OnReply onReply);
    static void whenFinished(const QDBusPendingCall& pending, QObject* context, OnReply onReply);

    // For the objects that BlueZ calls.
    [[nodiscard]] QDBusConnection& connection() { return m_connection; }
    [[nodiscard]] bool isFromBlueZ(const QDBusMessage& message) const;

signals:
    /// Also for an object that has just appeared, with all its properties.
    void propertiesChanged(const QString& path, const QString& interface, const QVariantMap& changed);

    /// The device has lost its connection, or is gone altogether.
    void deviceDisconnected(const QString& path);

private:
    // By name, as D-Bus signals are connected.
    Q_SLOT void handleInterfacesAdded(const QDBusMessage& message);
    Q_SLOT void handleInterfacesRemoved(const QDBusMessage& message);
    Q_SLOT void handlePropertiesChanged(const QDBusMessage& message);
    void load();
    void lose(RadioState state, BluetoothAuthorization authorization, BluetoothBlock block);
    void store(const QString& path, const QString& interface, const QVariantMap& changed,
               const QStringList& invalidated = {});
    void followAdapter();
    void setState(RadioState state);

    QDBusConnection m_connection;
    QString m_owner; // BlueZ's unique name on the bus; empty until the copy is loaded.
    std::atomic<RadioState> m_state = RadioState::unknown;
    std::atomic<BluetoothAuthorization> m_authorization = BluetoothAuthorization::notDetermined;
    std::atomic<BluetoothBlock> m_block = BluetoothBlock::none;

    mutable std::mutex m_mutex;
    QMap<QString, QMap<QString, QVariantMap>> m_objects; // By path, then by interface.
};

}
