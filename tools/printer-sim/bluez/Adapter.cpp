/*
 * Answers the D-Bus calls that clients make to BlueZ's manager and adapter. The constructor ties
 * each method to a handler, which changes the adapter's state and has the devices follow through
 * `followDiscovery` and `closeLink`. Discoveries, filters and agents are kept by the caller's bus
 * name, and `forgetClient` drops them when that name leaves the bus.
 */
#include "printer-sim/bluez/Adapter.h"

#include "printer-sim/bluez/ClassicDevice.h"
#include "printer-sim/bluez/LowEnergyDevice.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

#include <algorithm>

namespace corvane::sim::bluez {

namespace {

// Joins the caller's bus name to the object path in its first argument. If that argument is
// missing or of another type, the path is empty.
ClientObject objectIn(const QDBusMessage& call) {
    return {call.service(), call.arguments().value(0).value<QDBusObjectPath>().path()};
}

}

Adapter::Adapter() {
    m_clients.setConnection(m_objects.connection());
    connect(&m_clients, &QDBusServiceWatcher::serviceUnregistered, this, &Adapter::forgetClient);

    // Watches the caller before its handler runs, since `forgetClient` hears only of names that
    // are watched.
    const auto method = [this](void (Adapter::*handler)(const QDBusMessage&)) {
        return [this, handler](const QDBusMessage& call) {
            m_clients.addWatchedService(call.service());
            (this->*handler)(call);
        };
    };
    m_objects.add("/org/bluez", {.interface = "org.bluez.AgentManager1",
                                 .methods = {{"RegisterAgent", method(&Adapter::registerAgent)},
                                             {"UnregisterAgent", method(&Adapter::unregisterAgent)},
                                             {"RegisterProfile", method(&Adapter::registerProfile)},
                                             {"UnregisterProfile", method(&Adapter::unregisterProfile)}}});
    m_objects.add(path, {.interface = "org.bluez.Adapter1",
                         .properties = {{"Address", "02:00:00:00:00:01"}, {"Powered", true}},
                         .methods = {{"SetDiscoveryFilter", method(&Adapter::setDiscoveryFilter)},
                                     {"StartDiscovery", method(&Adapter::startDiscovery)},
                                     {"StopDiscovery", method(&Adapter::stopDiscovery)},
                                     {"RemoveDevice", method(&Adapter::removeDevice)}}});
}

void Adapter::add(SimulatedPrinter& printer, const BluetoothModule& module) {
    // The start of the MAC chooses the radio: DC:0D:30:00:00:01 becomes a Low Energy device,
    // 00:0D:30:00:00:01 a Classic one. The comparison is case-sensitive.
    if (printer.identity().bluetoothMac.startsWith("DC:0D:30"))
        m_devices.push_back(std::make_unique<LowEnergyDevice>(*this, printer, module));
    else
        m_devices.push_back(std::make_unique<ClassicDevice>(*this, printer, module));
    // A device known beforehand gets its object at once, without a signal strength; any other gets
    // it when a discovery first hears it. Being paired is enough, even if `isCached` is false.
    if (module.isPaired || module.isCached)
        m_devices.back()->publish({{"Paired", module.isPaired}});
    // A discovery may already be running.
    m_devices.back()->followDiscovery();
}

Device& Adapter::deviceOf(const SimulatedPrinter& printer) {
    // Compares addresses, so it takes the very printer that was given to `add`.
    for (const auto& device : m_devices) {
        if (&device->printer == &printer)
            return *device;
    }
    qFatal("that printer was never added to the simulated BlueZ");
}

bool Adapter::isPowered() const {
    return m_objects.get(path, "Powered").toBool();
}

void Adapter::setPowered(bool isPowered) {
    m_objects.set(path, "Powered", isPowered);
    if (isPowered)
        return;
    // Cleared before the devices are told, because `followDiscovery` asks who is still
    // discovering. Clients have to start again once power is back, but their filters, agents and
    // profile stay.
    m_discovering.clear();
    for (const auto& device : m_devices) {
        device->followDiscovery();
        device->closeLink();
    }
}

bool Adapter::isDiscoveringOver(const QString& transport) const {
    return std::ranges::any_of(m_discovering, [&](const QString& client) {
        // A client without a filter counts for both radios. With one discovering client that asked
        // for "le", this is true for "le" and false for "bredr".
        const QString wanted = m_transports.value(client, "auto");
        return wanted == transport || wanted == "auto";
    });
}

void Adapter::setDiscoveryFilter(const QDBusMessage& call) {
    // Kept whether or not the client is discovering, so a filter can come before the discovery or
    // change a running one. A filter without a transport sets it back to "auto".
    m_transports[call.service()] =
        qdbus_cast<QVariantMap>(call.arguments().value(0)).value("Transport", "auto").toString();
    m_objects.reply(call);
    for (const auto& device : m_devices)
        device->followDiscovery();
}

void Adapter::startDiscovery(const QDBusMessage& call) {
    if (!isPowered())
        return m_objects.fail(call, "NotReady");
    // Only the same client is refused; several clients can discover side by side.
    if (m_discovering.contains(call.service()))
        return m_objects.fail(call, "InProgress");
    m_discovering.insert(call.service());
    m_objects.reply(call);
    for (const auto& device : m_devices)
        device->followDiscovery();
}

void Adapter::stopDiscovery(const QDBusMessage& call) {
    if (!m_discovering.contains(call.service()))
        return m_objects.fail(call, "Failed", "No discovery started");
    endDiscoveryOf(call.service());
    m_objects.reply(call);
}

// A device stops being heard only if no remaining client wants its transport.
void Adapter::endDiscoveryOf(const QString& client) {
    m_discovering.remove(client);
    for (const auto& device : m_devices)
        device->followDiscovery();
}

void Adapter::removeDevice(const QDBusMessage& call) {
    for (const auto& device : m_devices) {
        // A device that has no object at present counts as unknown.
        if (device->path == objectIn(call).path && m_objects.contains(device->path)) {
            // The link is closed while the object is still there to show it. The device itself
            // stays in `m_devices`, so a discovery can publish it again, by then unpaired.
            device->closeLink();
            m_objects.remove(device->path);
            return m_objects.reply(call);
        }
    }
    m_objects.fail(call, "DoesNotExist");
}

std::optional<ClientObject> Adapter::agentOf(const QString& client) const {
    if (!m_agents.contains(client))
        return std::nullopt;
    return ClientObject{client, m_agents.value(client)};
}

void Adapter::registerAgent(const QDBusMessage& call) {
    if (m_agents.contains(call.service()))
        return m_objects.fail(call, "AlreadyExists");
    m_agents.insert(call.service(), objectIn(call).path);
    m_objects.reply(call);
}

void Adapter::unregisterAgent(const QDBusMessage& call) {
    // Goes by the caller alone; the path it passes is not compared.
    if (!m_agents.remove(call.service()))
        return m_objects.fail(call, "DoesNotExist");
    m_objects.reply(call);
}

void Adapter::registerProfile(const QDBusMessage& call) {
    // The order of the checks decides the error: the same client with the same path gets
    // AlreadyExists, while another path or another client gets NotPermitted, whatever UUID it asks
    // for.
    if (m_serialProfile == objectIn(call))
        return m_objects.fail(call, "AlreadyExists");
    if (m_serialProfile)
        return m_objects.fail(call, "NotPermitted", "UUID already registered");
    if (call.arguments().value(1) != ClassicDevice::serialPortUuid)
        return m_objects.fail(call, "InvalidArguments");
    m_serialProfile = objectIn(call);
    m_objects.reply(call);
}

void Adapter::unregisterProfile(const QDBusMessage& call) {
    // This also holds when no profile is registered, as an empty optional differs from every
    // object.
    if (m_serialProfile != objectIn(call))
        return m_objects.fail(call, "DoesNotExist");
    dropSerialProfile();
    m_objects.reply(call);
}

void Adapter::dropSerialProfile() {
    m_serialProfile.reset();
    for (const auto& device : m_devices) {
        // Only Classic links run through the profile, so Low Energy ones are left up.
        if (dynamic_cast<ClassicDevice*>(device.get()))
            device->closeLink();
    }
}

// A Low Energy link outlives the client that made it.
void Adapter::forgetClient(const QString& client) {
    // Each step does no harm for a client that has nothing of that kind.
    endDiscoveryOf(client);
    m_transports.remove(client);
    m_agents.remove(client);
    if (m_serialProfile && m_serialProfile->client == client)
        dropSerialProfile();
}

}
