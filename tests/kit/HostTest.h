/// The fixture of a system test. The test's process runs on a test host of its own, as an ordinary member of
/// `lpadmin`, with real CUPS, D-Bus and Avahi. It can use product code in-process, through `runtime()`, and start the
/// product's programs, through `host`; both see the same files.
///
/// A sanitizer report from any program fails the test, and a failed test prints the ends of the hosts' logs.
#pragma once

#include "kit/Sandbox.h"
#include "test-host/Host.h"
#include "test-host/LanNode.h"

namespace corvane::test {

using testhost::Host;
using testhost::LanNode;
using testhost::Process;
using testhost::Service;

/// `EXPECT_THAT(host.run({"lp", …}), Succeeded())`, showing the program's output when it did not.
MATCHER(Succeeded, "") {
    *result_listener << "exit code " << arg.exitCode << ": " << arg.output.toStdString();
    return arg.succeeded();
}

/// Makes the LAN's gateway a router to 10.78.0.0/24, on the same wires: a device there is beyond this computer's
/// subnet, and the neighbour table has no entry for it. It still hears a limited broadcast, and answers it.
void routeToAnotherSubnet();

/// A line of the kernel's account of a program, in kilobytes: "VmRSS" for now, "VmHWM" for its peak.
[[nodiscard]] qint64 memoryOf(const Process& process, const QString& field);

class HostTest : public testing::Test {
protected:
    void TearDown() override;

    [[nodiscard]] Runtime runtime() { return runtime(clock); }
    [[nodiscard]] Runtime runtime(Clock& otherClock) { return {paths, configuration, otherClock, defaults, tools}; }

    /// Everything that any process of this host has written to that file of the log folder so far.
    [[nodiscard]] QString logText(const QString& name) const;

    Host& host = Host::local();
    const Paths paths = Paths::fromEnvironment();
    Configuration configuration;
    SystemClock clock;
    UserDefaults defaults{paths.userDefaults};
    SystemProcessRunner tools;
    LogCapture log; // Of this process only.
};

}
