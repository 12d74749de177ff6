/// This computer's own edges for a `ServiceSet`. Made on the main thread, after the application object. It starts to
/// broadcast to the other Corvane processes of the LAN at once.
#pragma once

#include "platform/SystemBluetooth.h"
#include "ui/widgets/model/ServiceSet.h"

namespace corvane {

class SystemServiceEdges {
public:
    explicit SystemServiceEdges(Runtime runtime)
        : m_platform(runtime), m_links(runtime), m_probeSocket(runtime.clock), m_bluetooth(runtime.clock) {}

    [[nodiscard]] ServiceEdges edges() {
        return {m_platform.facilities(), m_links, m_probeSocket, m_bluetooth.facilities()};
    }

private:
    SystemPlatform m_platform;
    SystemLinks m_links;
    SystemProbeSocket m_probeSocket;
    SystemBluetooth m_bluetooth;
};

}
