/// The simulated adapter: power, discovery, its devices, and the agents and the profile that clients have registered.
#pragma once

#include "printer-sim/bluez/Device.h"

#include <QDBusServiceWatcher>
#include <QSet>

#include <optional>
#include <vector>

namespace corvane::sim::bluez {

/// An object that a client has registered.
struct ClientObject {
    // The unique bus name that the client's call came from.
    QString client;
    QString path;

    // Both parts must match, so one client's two paths are two objects.
    bool operator==(const ClientObject&) const = default;
};

class Adapter : public QObject {
public:
    static constexpr char path[] = "/org/bluez/hci0";

    Adapter();

    [[nodiscard]] ObjectTree& objects() { return m_objects; }

    void add(SimulatedPrinter& printer, const BluetoothModule& module);
    // Ends the process if the printer was never added.
    [[nodiscard]] Device& deviceOf(const SimulatedPrinter& printer);

    void setPowered(bool isPowered);
    [[nodiscard]] bool isPowered() const;
    [[nodiscard]] bool isDiscovering() const { return !m_discovering.isEmpty(); }
    [[nodiscard]] bool isDiscoveringOver(const QString& transport) const;

    [[nodiscard]] std::optional<ClientObject> agentOf(const QString& client) const;
    // With several agents, which one comes first is up to the hash. With none, the lookup finds
    // nothing and the result is empty.
    [[nodiscard]] std::optional<ClientObject> anyAgent() const { return agentOf(m_agents.keys().value(0)); }
    [[nodiscard]] std::optional<ClientObject> serialProfile() const { return m_serialProfile; }

private:
    void setDiscoveryFilter(const QDBusMessage& call);
    void startDiscovery(const QDBusMessage& call);
    void stopDiscovery(const QDBusMessage& call);
    void removeDevice(const QDBusMessage& call);
    void registerAgent(const QDBusMessage& call);
    void unregisterAgent(const QDBusMessage& call);
    void registerProfile(const QDBusMessage& call);
    void unregisterProfile(const QDBusMessage& call);

    void endDiscoveryOf(const QString& client);
    void dropSerialProfile();
    void forgetClient(const QString& client);

    // Declared before `m_devices`, because each device holds a reference to it and members are
    // destroyed in reverse order.
    ObjectTree m_objects;
    QDBusServiceWatcher m_clients;
    std::vector<std::unique_ptr<Device>> m_devices;

    // By client.
    QSet<QString> m_discovering;
    // The transport each client's filter asks for. It is apart from `m_discovering` because a
    // filter may precede a discovery and outlasts its end; no entry means "auto".
    QHash<QString, QString> m_transports;
    // The path of each client's agent, one at most.
    QHash<QString, QString> m_agents;

    std::optional<ClientObject> m_serialProfile; // BlueZ gives a profile to one client at a time.
};

}
