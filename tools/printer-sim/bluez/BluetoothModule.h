/// How a simulated printer's Bluetooth module behaves, and what the computer knows of it. A value.
#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace corvane::sim {

struct BluetoothModule {
    bool isInRange = true;
    std::chrono::milliseconds heardAfter{20}; // From the start of a discovery.

    // As things stand when the printer is added.
    bool isPaired = false;
    bool isCached = false; // BlueZ knows it without a discovery, as it does every paired device.

    bool isSilentWhenCached = false; // A discovery does not even update its signal strength.

    // Low Energy only.
    int mtu = 185;
    std::optional<int> withholdsAcknowledgement; // Which of a connection's acknowledged writes, counted from 1.
    std::optional<QString> serialNumber;         // Read at each connection; the printer's MAC unless set, as when
                                                 // the module has been moved into another printer.
};

}
