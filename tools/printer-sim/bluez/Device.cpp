/*
 * Keeps a device's D-Bus object in line with discovery and with its link. One timer runs while a
 * discovery covers the device's radio, and makes the device heard; the other runs while there is a
 * link, and has the subclass move bytes. The session exists exactly as long as the link, which is
 * how `hasLink` knows.
 */
#include "printer-sim/bluez/Device.h"

#include "printer-sim/bluez/Adapter.h"

namespace corvane::sim::bluez {

using namespace std::chrono_literals;

Device::Device(Adapter& adapter, SimulatedPrinter& simulated, const BluetoothModule& behaviour, Transport transport)
    : printer(simulated),
      module(behaviour),
      path(QString(Adapter::path) + "/dev_" + QString(simulated.identity().bluetoothMac).replace(u':', u'_')),
      m_adapter(adapter),
      m_objects(adapter.objects()),
      m_transport(transport) {
    m_advertising.callOnTimeout([this] { advertise(); });
    m_pump.callOnTimeout([this] { pumpNow(); });
}

void Device::publish(const QVariantMap& properties) {
    ObjectTree::Object object = describe();
    object.interface = "org.bluez.Device1";
    object.properties.insert({{"Address", printer.identity().bluetoothMac},
                              {"Name", printer.identity().bluetoothName()},
                              {"Paired", false},
                              {"Connected", false}});
    // Inserted last, so that the caller's values replace the usual ones, as with "Paired".
    object.properties.insert(properties);
    m_objects.add(path, std::move(object));
}

bool Device::has(const QString& property) const {
    return m_objects.get(path, property).toBool();
}

bool Device::isReachable() const {
    return module.isInRange && m_adapter.isPowered();
}

void Device::followDiscovery() {
    if (!m_adapter.isDiscoveringOver(m_transport == Transport::bluetoothLE ? "le" : "bredr")) {
        m_advertising.stop();
        m_objects.set(path, "RSSI", {});
    } else if (!m_advertising.isActive()) {
        // Not restarted if it is running, so a second client's discovery does not put off the
        // first hearing.
        m_advertising.start(module.heardAfter);
    }
}

void Device::advertise() {
    const QVariant strength = QVariant::fromValue(qint16(-58));
    // The timer goes on firing, so a device that comes into range or loses its link is heard at a
    // later turn.
    if (!isReachable() || hasLink())
        return;
    if (!m_objects.contains(path))
        publish({{"RSSI", strength}});
    else if (!module.isSilentWhenCached && !m_objects.get(path, "RSSI").isValid())
        m_objects.set(path, "RSSI", strength);
}

void Device::openLink() {
    m_session = printer.open(m_transport);
    m_pump.start(5ms);
    m_objects.set(path, "Connected", true);
}

void Device::closeLink() {
    // Makes a second call harmless, as when both sides end the link.
    if (!hasLink())
        return;
    m_pump.stop();
    m_session.reset();
    m_objects.set(path, "Connected", false);
}

void Device::pumpNow() {
    pump(*m_session);
    // `pump` may have closed the link itself, so the session is looked at only if it is still
    // there.
    if (hasLink() && m_session->link() != Session::Link::up)
        closeLink();
}

}
