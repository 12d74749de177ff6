/// A printer's Classic module: pairing by PIN through the client's agent, and the serial profile over a socket pair.
#pragma once

#include "printer-sim/bluez/Device.h"

namespace corvane::sim::bluez {

struct ClientObject;

class ClassicDevice final : public Device {
public:
    static constexpr char serialPortUuid[] = "00001101-0000-1000-8000-00805f9b34fb";

    ClassicDevice(Adapter& adapter, SimulatedPrinter& simulated, const BluetoothModule& behaviour)
        : Device(adapter, simulated, behaviour, Transport::bluetoothClassic) {}
    ~ClassicDevice() override;

    void closeLink() override;

    /// Asks the agent for the PIN. `finished` gets the name of an error, or the empty text once the device is paired.
    void authenticate(const std::optional<ClientObject>& agent, std::function<void(const QString& error)> finished);

private:
    ObjectTree::Object describe() override;
    void pump(Session& session) override;

    void pair(const QDBusMessage& call);
    void connectProfile(const QDBusMessage& call);
    void disconnectProfile(const QDBusMessage& call);

    /// Calls a client about this device.
    void ask(const ClientObject& callee, const char* interface, const char* method, const QVariantList& moreArguments,
             std::function<void(const QDBusMessage& answer)> answered);

    int m_socket = -1;
    QByteArray m_unsent;
};

}
