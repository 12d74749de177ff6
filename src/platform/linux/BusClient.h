/// Talking to a daemon on the system bus, where the daemon and the bus itself may be absent, hung or restarted.
#pragma once

#include "core/Time.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>
#include <QThread>

#include <memory>

namespace corvane {

/// A connection of its own to the system bus: Qt's shared one is never made again once the bus has gone. Making it
/// and calling through it block.
class PrivateBus {
public:
    struct Method {
        QString service;
        QString path;
        QString interface;
        QString name;
    };

    PrivateBus();
    ~PrivateBus();
    Q_DISABLE_COPY_MOVE(PrivateBus)

    [[nodiscard]] QDBusConnection& connection() { return m_connection; }

    /// The reply, or an error message.
    QDBusMessage call(const Method& method, const QVariantList& arguments, Duration timeout = 10s);

private:
    const QString m_name;
    QDBusConnection m_connection;
};

[[nodiscard]] inline bool isReply(const QDBusMessage& message) {
    return message.type() == QDBusMessage::ReplyMessage;
}

/// Follows one daemon through its restarts. It lives on a `BusThread`, where it is free to block.
class BusClient : public QObject {
    Q_OBJECT

public:
    void start();

protected:
    /// `interfaces` are those whose signals go to `signalArrived`.
    BusClient(QString service, QStringList interfaces);

    /// The daemon is new: it knows none of the objects that were made before.
    virtual void daemonAppeared() {}
    /// At the start too, when it is not there.
    virtual void daemonVanished() {}
    /// Every few seconds while it is there: the time to try again what has failed.
    virtual void daemonRemains() {}
    virtual void signalArrived(const QDBusMessage& message) = 0;

    [[nodiscard]] bool hasDaemon() const { return !m_owner.isEmpty(); }
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments = {});

private:
    // By name, as D-Bus signals are connected.
    Q_SLOT void receive(const QDBusMessage& message);
    void check();
    [[nodiscard]] std::optional<QString> currentOwner();

    const QString m_service;
    const QStringList m_interfaces;
    std::unique_ptr<PrivateBus> m_bus;
    QString m_owner; // The daemon's unique name.
};

/// Owns a client and the thread that it lives on.
template <typename Client>
class BusThread {
public:
    template <typename... Arguments>
    explicit BusThread(Arguments&&... arguments) : m_client(new Client(std::forward<Arguments>(arguments)...)) {
        m_client->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_client, &QObject::deleteLater);
        post([](Client& client) { client.start(); });
        m_thread.start();
    }

    ~BusThread() {
        m_thread.requestInterruption();
        m_thread.quit();
        m_thread.wait();
    }

    Q_DISABLE_COPY_MOVE(BusThread)

    template <typename Action>
    void post(Action action) {
        QMetaObject::invokeMethod(
            m_client, [client = m_client, action = std::move(action)] { action(*client); }, Qt::QueuedConnection);
    }

private:
    QThread m_thread;
    Client* m_client;
};

}
