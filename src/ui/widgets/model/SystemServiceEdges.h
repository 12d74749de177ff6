/// This computer's own edges for a `ServiceSet`. Made on the main thread, after the application object. It starts to
/// broadcast to the other Corvane processes of the LAN at once. The desktop's settings are `app/`'s to know.
#pragma once

#include "platform/SystemBluetooth.h"
#include "ui/widgets/model/ServiceSet.h"

namespace corvane {

class SystemServiceEdges {
public:
    SystemServiceEdges(Runtime runtime, SystemSettings& settings)
        : m_platform(runtime),
          m_links(runtime),
          m_probeSocket(runtime.clock),
          m_bluetooth(runtime.clock),
          m_settings(settings) {}

    [[nodiscard]] ServiceEdges edges() {
        return {m_platform.facilities(), m_links, m_probeSocket, m_bluetooth.facilities(), m_settings};
    }

private:
    SystemPlatform m_platform;
    SystemLinks m_links;
    SystemProbeSocket m_probeSocket;
    SystemBluetooth m_bluetooth;
    SystemSettings& m_settings;
};

}
