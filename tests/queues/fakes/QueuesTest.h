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

class QueuesTest : public SandboxTest {
protected:
    /// Makes the engine's port answer and its serving file say this, as of now.
    void serve(const QList<ServingEntry>& printers);

    /// The messages of the installer's log, one a line.
    [[nodiscard]] QString installerLog() const;

    FakePlatform platform;
    FakeCups cups{tools, platform.printSystem};
    OfflineLinks links{runtime()};
    PrinterLookupTable registry{runtime()};
    QueueServices queues{runtime(), platform.facilities(), links, registry};
};

}
