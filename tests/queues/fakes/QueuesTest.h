/// A fixture with the real queue operations and registry over a fake CUPS, platform and links. The engine is down
/// until the test starts it.
#pragma once

#include "kit/Sandbox.h"
#include "link/EngineStatusFiles.h"
#include "link/fakes/OfflineLinks.h"
#include "platform/fakes/FakePlatform.h"
#include "queues/QueueServices.h"
#include "queues/fakes/FakeCups.h"
#include "registry/PrinterLookupTable.h"

namespace corvane::test {

/// Makes the engine's port answer and its serving file say this, as of now.
void startFakeEngine(Runtime runtime, FakeNetwork& network, const QList<ServingEntry>& printers);

/// The messages of the installer's log, one a line.
[[nodiscard]] QString logMessages(const InstallerState& state);

class QueuesTest : public SandboxTest {
protected:
    void serve(const QList<ServingEntry>& printers) { startFakeEngine(runtime(), links.network, printers); }
    [[nodiscard]] QString installerLog() const { return logMessages(queues.state); }

    FakePlatform platform;
    FakeCups cups{tools, platform.printSystem};
    OfflineLinks links{runtime()};
    PrinterLookupTable registry{runtime()};
    QueueServices queues{runtime(), platform.facilities(), links, registry};
};

}
