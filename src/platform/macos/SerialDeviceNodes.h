/// On a Mac a paired printer's serial port is a node in /dev, named "cu." and, roughly, the printer's name.
#pragma once

#include "platform/BluetoothSerialPorts.h"
#include "platform/ClassicBluetooth.h"

namespace corvane {

class SerialDeviceNodes final : public BluetoothSerialPorts {
public:
    explicit SerialDeviceNodes(const ClassicBluetooth& classic, QString folder = "/dev")
        : m_classic(classic), m_folder(std::move(folder)) {}

    [[nodiscard]] std::optional<QString> resolveBluetoothSerialDevice(const QString& btMac,
                                                                      const QString& modelHint) const override;
    [[nodiscard]] Opened open(const QString& port) override;

private:
    const ClassicBluetooth& m_classic;
    const QString m_folder;
};

}
