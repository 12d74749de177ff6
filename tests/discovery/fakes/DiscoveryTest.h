/// A fixture with the real scanners on top of `QueuesTest`. Nothing answers discovery until the test says so.
#pragma once

#include "discovery/NetworkScanners.h"
#include "discovery/fakes/FakeProbeSocket.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {

/// Each row as "ok <serial>: <message>" or "failed <serial>: <message>".
[[nodiscard]] QStringList summaries(const QList<PrinterInstallResult>& rows);

class DiscoveryTest : public QueuesTest {
protected:
    /// Replaces all queues by these, with the maker's driver.
    void setCupsQueues(const QueueList& list);
    [[nodiscard]] QueueList cupsQueues() const;

    FakeProbeSocket socket;
    NetworkScanners scanners{{runtime(), platform.facilities(), links, registry, queues}, socket};
};

}
