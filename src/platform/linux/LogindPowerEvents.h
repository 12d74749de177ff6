/// Sleep and wake as the login manager announces them. Without one, nothing is ever announced.
#pragma once

#include "platform/PowerEvents.h"
#include "platform/linux/BusClient.h"

namespace corvane {

class LogindPowerEvents final : public PowerEvents {
public:
    LogindPowerEvents();
    ~LogindPowerEvents() override;

private:
    class Listener;
    BusThread<Listener> m_listener;
};

}
