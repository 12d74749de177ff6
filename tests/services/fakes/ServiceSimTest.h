/// A fixture with the real `MakerServices`, configured for a stand-in of the web services on loopback.
#pragma once

#include "kit/Sandbox.h"
#include "platform/fakes/FakePlatform.h"
#include "service-sim/ServiceSim.h"
#include "services/MakerServices.h"

namespace corvane::test {

class ServiceSimTest : public SandboxTest {
protected:
    ServiceSimTest();

    sim::ServiceSim service;
    FakePlatform platform;
    MakerServices maker{runtime(), platform.facilities()};
};

}
