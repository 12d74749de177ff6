/// What the simulated devices of both radios share: being discovered, and a link that feeds a printer's session.
#pragma once

#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/bluez/BluetoothModule.h"
#include "printer-sim/bluez/ObjectTree.h"

#include <QTimer>

namespace corvane::sim::bluez {

class Adapter;

class Device : public QObject {
public:
    /// Makes the device's object, with `properties` over its usual ones.
    void publish(const QVariantMap& properties);

    /// To be called whenever a discovery starts, changes or ends.
    void followDiscovery();

    virtual void closeLink();

    /// Whether that property is true.
    [[nodiscard]] bool has(const QString& property) const;

    SimulatedPrinter& printer;
    BluetoothModule module;
    const QString path;

protected:
    Device(Adapter& adapter, SimulatedPrinter& simulated, const BluetoothModule& behaviour, Transport transport);

    /// The properties and methods of this kind of device.
    [[nodiscard]] virtual ObjectTree::Object describe() = 0;

    /// Moves bytes both ways. Called every few milliseconds while there is a link.
    virtual void pump(Session& session) = 0;

    [[nodiscard]] bool isReachable() const;
    [[nodiscard]] bool hasLink() const { return m_session != nullptr; }
    void openLink();
    void pumpNow();

    Adapter& m_adapter;
    ObjectTree& m_objects;

private:
    void advertise();

    const Transport m_transport;
    QTimer m_advertising;
    QTimer m_pump;
    std::unique_ptr<Session> m_session;
};

}
