/// Tells the support service, at most once a day, that the application is in use on this computer. Main thread only.
#pragma once

#include "services/WebClient.h"

namespace corvane {

class HardwareUtils;

class HeartbeatClient {
public:
    HeartbeatClient(Runtime runtime, const WebClient& web, const HardwareUtils& hardware)
        : m_runtime(runtime), m_web(web), m_hardware(hardware) {}

    /// Once for each launch, which it counts. Need not be awaited.
    QCoro::Task<> sendIfNeeded();

private:
    const Runtime m_runtime;
    const WebClient& m_web;
    const HardwareUtils& m_hardware;
};

}
