#include "platform/SystemBluetooth.h"

#include "platform/linux/bluez/BlueZCentral.h"
#include "platform/linux/bluez/BlueZClassic.h"

namespace corvane {

struct SystemBluetooth::BackEnds {
    explicit BackEnds(Clock& clock)
        : discovery(bus),
          serialProfile(bus, clock),
          central(bus, discovery, clock),
          classic(bus, discovery, serialProfile, clock) {}

    BlueZBus bus;
    BlueZDiscovery discovery;
    BlueZSerialProfile serialProfile;
    BlueZCentral central;
    BlueZClassic classic;
};

SystemBluetooth::SystemBluetooth(Clock& clock) : m_backEnds(std::make_unique<BackEnds>(clock)) {}

SystemBluetooth::~SystemBluetooth() = default;

BluetoothPlatform SystemBluetooth::facilities() {
    return {m_backEnds->bus, m_backEnds->central, m_backEnds->classic, m_backEnds->serialProfile};
}

}
