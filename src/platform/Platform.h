/// The facilities of the operating system, together. A service that needs one or two takes just those.
#pragma once

#include "core/Runtime.h"
#include "platform/AdministratorPrompt.h"
#include "platform/BackgroundAgents.h"
#include "platform/Bonjour.h"
#include "platform/HardwareUtils.h"
#include "platform/NetworkFacts.h"
#include "platform/PowerEvents.h"
#include "platform/PrintSystem.h"
#include "platform/WiFiCredentialHelper.h"

#include <memory>

namespace corvane {

/// Only a bundle of references, passed and kept by value like `Runtime`.
struct Platform {
    Bonjour& bonjour;
    NetworkFacts& network;
    WiFiCredentialHelper& wifi;
    BackgroundAgents& agents;
    PrintSystem& printSystem;
    AdministratorPrompt& administrator;
    PowerEvents& power;
    HardwareUtils& hardware;
};

/// Owns this system's back ends. `app/` makes one on the main thread, after the application object and before the
/// services; making it waits for nothing.
class SystemPlatform {
public:
    explicit SystemPlatform(Runtime runtime);
    ~SystemPlatform();

    [[nodiscard]] Platform facilities();

private:
    struct BackEnds;
    std::unique_ptr<BackEnds> m_backEnds;
};

}
