/// The part of a serial port that is the same for a terminal and for a socket.
#pragma once

#include "core/UniqueFd.h"
#include "platform/BluetoothSerialPorts.h"

namespace corvane {

class DescriptorPort : public SerialPort {
public:
    /// Makes the descriptor non-blocking.
    explicit DescriptorPort(UniqueFd descriptor);

    [[nodiscard]] QByteArray read(qsizetype maxSize) override;
    [[nodiscard]] Written write(QByteArrayView bytes) override;

protected:
    [[nodiscard]] int descriptor() const { return m_descriptor.get(); }
    void setBlocking(bool isBlocking);

private:
    UniqueFd m_descriptor;
};

}
