#include "inventory/QueueChanges.h"

#include "core/Compose.h"

namespace corvane {

namespace {

template <typename Row>
QStringList sortedNames(const QList<Row>& rows) {
    QStringList names;
    for (const Row& row : rows)
        names.append(row.name);
    names.removeDuplicates();
    names.sort();
    return names;
}

}

std::optional<QueueList> QueueChanges::shownQueues(const QList<InstalledPrinter>& shown) const {
    auto queues = m_context.queues.cups.tools.listQueues();
    if (!queues)
        return std::nullopt;
    const QSet<QString> pendingDeletion = m_context.queues.removal.pendingDeletionQueues();
    queues->removeIf([&](const CupsQueue& queue) {
        // A duplicate that would not go is shown again once it is the only queue left for its printer.
        const bool isHidden = pendingDeletion.contains(queue.name) && !isListed(shown, queue.name);
        return isHidden || isRedirected(queue) || !m_context.queues.cups.ownership.isVelmoraQueue(queue);
    });
    return queues;
}

bool QueueChanges::haveQueuesChanged() const {
    const QList<InstalledPrinter> shown = m_context.queues.state.installedPrinters();
    const auto queues = shownQueues(shown);
    return queues && (namesDiffer(shown, *queues) || urisDiffer(shown, *queues));
}

bool QueueChanges::namesDiffer(const QList<InstalledPrinter>& shown, const QueueList& queues) const {
    const QStringList inApp = sortedNames(shown);
    const QStringList inCups = sortedNames(queues);
    if (inApp == inCups)
        return false;
    m_context.queues.log.log(
        compose("CUPS queue change detected: app={} cups={}", quotedList(inApp), quotedList(inCups)));
    return true;
}

bool QueueChanges::urisDiffer(const QList<InstalledPrinter>& shown, const QueueList& queues) const {
    QStringList changes;
    for (const InstalledPrinter& printer : shown) {
        if (const auto queue = findQueue(queues, printer.name); queue && queue->uri != printer.deviceURI)
            changes.append(compose("{}: {} → {}", printer.name, printer.deviceURI, queue->uri));
    }
    if (changes.isEmpty())
        return false;
    m_context.queues.log.log(
        compose("CUPS queue URI change detected ({}) — triggering full refresh.", changes.join(", ")));
    return true;
}

bool QueueChanges::areThereNewQueues() const {
    const QList<InstalledPrinter> shown = m_context.queues.state.installedPrinters();
    QStringList names;
    for (const CupsQueue& queue : shownQueues(shown).value_or(QueueList())) {
        if (queue.hasMakerIdentifier() && !isListed(shown, queue.name))
            names.append(queue.name);
    }
    if (names.isEmpty())
        return false;
    m_context.queues.log.log(
        compose("New CUPS queues detected after broadcast scan: {}. Triggering full refresh.", quotedList(names)));
    return true;
}

}
