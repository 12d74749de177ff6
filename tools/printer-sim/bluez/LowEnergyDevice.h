/// A printer's Low Energy module: the UART-style GATT service, with the MAC as its serial number.
#pragma once

#include "printer-sim/bluez/Device.h"

#include <deque>

namespace corvane::sim::bluez {

class LowEnergyDevice final : public Device {
public:
    LowEnergyDevice(Adapter& adapter, SimulatedPrinter& simulated, const BluetoothModule& behaviour)
        : Device(adapter, simulated, behaviour, Transport::bluetoothLE) {}

    void closeLink() override;

private:
    struct Write {
        QDBusMessage call;
        QByteArray remaining;
        bool isRequest = false;
    };

    ObjectTree::Object describe() override;
    void pump(Session& session) override;

    void connectDevice(const QDBusMessage& call);
    void disconnectDevice(const QDBusMessage& call);
    void resolveServices();
    void writeValue(const QDBusMessage& call);

    std::deque<Write> m_writes;            // Waiting for the printer to have room.
    std::optional<QDBusMessage> m_request; // An acknowledged write that has no answer yet.
    int m_requestCount = 0;
    bool m_isNotifying = false;
};

}
