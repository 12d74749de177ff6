/// The fixture of the sharing tests: the test's own host, and a second one on the same LAN.
#pragma once

#include "ui/widgets/fakes/SystemAppTest.h"

namespace corvane::test {

class TwoHostsTest : public SystemAppTest {
protected:
    /// Starts the real engine. With `hasUSB` the simulated printers are plugged into that host. Returns once it serves
    /// `queueKey`.
    [[nodiscard]] static std::unique_ptr<Process> startEngine(const Host& on, const QString& queueKey,
                                                              bool hasUSB = false);

    Host other{"host-b", "10.77.0.101"};
    SystemPlatform system{runtime()}; // For the tests that start no services.
};

}
