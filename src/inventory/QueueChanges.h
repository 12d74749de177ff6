/// Tells whether CUPS still holds the queues of the published list, and logs what differs. Blocks: for workers.
#pragma once

#include "inventory/InventoryContext.h"

namespace corvane {

/// A queue points at a file only for the moment, while the application talks to its printer directly.
[[nodiscard]] inline bool isRedirected(const CupsQueue& queue) {
    return queue.uri.startsWith("file:");
}

class QueueChanges {
public:
    explicit QueueChanges(InventoryContext context) : m_context(context) {}

    /// The queues that a rebuild would show, given those that are shown now. Counting one that it leaves out would
    /// make every status pass a rebuild. Nothing when CUPS could not be asked.
    [[nodiscard]] std::optional<QueueList> shownQueues(const QList<InstalledPrinter>& shown) const;

    // Both are false when CUPS could not be asked.

    /// Other queues, or other device URIs.
    [[nodiscard]] bool haveQueuesChanged() const;
    /// After discovery, which makes only queues that carry the maker's name.
    [[nodiscard]] bool areThereNewQueues() const;

private:
    [[nodiscard]] bool namesDiffer(const QList<InstalledPrinter>& shown, const QueueList& queues) const;
    [[nodiscard]] bool urisDiffer(const QList<InstalledPrinter>& shown, const QueueList& queues) const;

    InventoryContext m_context;
};

}
