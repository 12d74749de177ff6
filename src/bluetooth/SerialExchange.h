/// One attempt at an exchange over a Bluetooth serial port: discard stale input, write, wait until all has left, read
/// the reply. Blocks, so call it on a worker.
#pragma once

#include "bluetooth/BluetoothRequest.h"
#include "core/Clock.h"
#include "platform/BluetoothSerialPorts.h"

namespace corvane::SerialExchange {

struct Result {
    bool wasSent = false;    // Every byte was written and transmitted.
    qsizetype written = 0;   // How much of the data the port took, which may reach the printer all the same.
    bool hasContent = false; // The reply holds more than the padding that an idle module emits.
    QString reply;
};

/// `attempt` numbers the entries of the transcript.
[[nodiscard]] Result run(Clock& clock, BluetoothSerialPorts& ports, const QString& portName,
                         const BluetoothRequest& request, int attempt);

}
