/*
 * Swaps the fake CUPS queues for a given list and reads them back, and turns install results into
 * lines that a test can compare.
 */
#include "discovery/fakes/DiscoveryTest.h"

#include "core/Compose.h"

namespace corvane::test {

QStringList summaries(const QList<PrinterInstallResult>& rows) {
    QStringList lines;
    for (const PrinterInstallResult& row : rows)
        lines << compose("{} {}: {}", row.success ? "ok" : "failed", row.serialNumber, row.message);
    return lines;
}

void DiscoveryTest::setCupsQueues(const QueueList& list) {
    // Queues left from an earlier call go first, so an empty list leaves none.
    for (const QString& name : cups.names())
        cups.remove(name);
    for (const CupsQueue& queue : list)
        cups.addVendorQueue(queue.name, queue.uri);
}

QueueList DiscoveryTest::cupsQueues() const {
    QueueList list;
    for (const QString& name : cups.names())
        list.append({name, cups.uri(name)});
    return list;
}

}
