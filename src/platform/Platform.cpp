/*
 * Builds the Linux back ends together and lends them out as a bundle of references. These stay
 * valid only while the `SystemPlatform` that gave them exists.
 */
#include "platform/Platform.h"

#include "platform/SystemWords.h"
#include "platform/linux/AvahiBonjour.h"
#include "platform/linux/LinuxAgents.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/LinuxNetworkFacts.h"
#include "platform/linux/LinuxPrintSystem.h"
#include "platform/linux/LogindPowerEvents.h"
#include "platform/linux/NetworkManagerWiFi.h"
#include "platform/linux/PolkitPrompt.h"

namespace corvane {

struct SystemPlatform::BackEnds {
    explicit BackEnds(Runtime runtime)
        : network(runtime.processes),
          wifi(runtime.processes, network),
          agents(runtime.processes, runtime.paths),
          printSystem(runtime.processes),
          administrator(runtime.processes) {}

    AvahiBonjour bonjour;
    // Members are constructed in the order of declaration, whatever the initialiser list says, so
    // this has to stand before `wifi`, whose constructor is given it.
    LinuxNetworkFacts network;
    NetworkManagerWiFi wifi;
    LinuxAgents agents;
    LinuxPrintSystem printSystem;
    PolkitPrompt administrator;
    LogindPowerEvents power;
    LinuxHardware hardware;
};

const SystemWords& SystemWords::here() {
    return forLinux();
}

SystemPlatform::SystemPlatform(Runtime runtime) : m_backEnds(std::make_unique<BackEnds>(runtime)) {}

// Defined here because `unique_ptr` needs the complete `BackEnds` to delete it.
SystemPlatform::~SystemPlatform() = default;

Platform SystemPlatform::facilities() {
    // Names bind by position, not by name: they must match the members of `BackEnds` in number and
    // order, and the returned list must follow the order in `Platform`.
    auto& [bonjour, network, wifi, agents, printSystem, administrator, power, hardware] = *m_backEnds;
    return {bonjour, network, wifi, agents, printSystem, administrator, power, hardware};
}

}
