/// Owns this system's Bluetooth back ends. `app/` makes one on the main thread, after the application object and
/// before the services. Making it waits for nothing: the authorization is open until the system has answered.
#pragma once

#include "core/Clock.h"
#include "platform/BluetoothPlatform.h"

#include <memory>

namespace corvane {

class SystemBluetooth {
public:
    explicit SystemBluetooth(Clock& clock);
    ~SystemBluetooth();

    [[nodiscard]] BluetoothPlatform facilities();

private:
    struct BackEnds;
    std::unique_ptr<BackEnds> m_backEnds;
};

}
