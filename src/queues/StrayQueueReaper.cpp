/*
 * Deletes the USB queues that CUPS added beside ours and moves the default to our queue if a stray
 * held that place. The replacement is chosen from the listing taken before the deletions, because
 * a stray's URI is needed to find the printer it served.
 */
#include "queues/StrayQueueReaper.h"

#include "core/Compose.h"
#include "queues/DeviceURI.h"
#include "queues/LastUsedPrinters.h"
#include "queues/QueueOwnership.h"

namespace corvane {

namespace {

/// Our queue for the printer of the stray `name`; its engine USB queue if it has one.
std::optional<QString> successorOf(const QString& name, const QueueList& queues, const QStringList& strays) {
    const auto stray = strays.contains(name) ? findQueue(queues, name) : std::nullopt;
    const auto serial = stray ? serialInURI(stray->uri) : std::nullopt;
    // Without a serial there is no telling which queue serves the same printer, so no replacement
    // is offered.
    if (!serial)
        return std::nullopt;
    std::optional<QString> first;
    for (const CupsQueue& queue : queues) {
        if (!isOurQueueName(queue.name) || serialInURI(queue.uri) != serial)
            continue;
        if (queue.uri.endsWith(compose("/{}/usb", *serial)))
            return queue.name;
        if (!first)
            first = queue.name;
    }
    return first;
}

}

// A failed listing is treated as an empty one, so nothing is deleted.
QStringList StrayQueueReaper::reap() {
    const QueueList queues = m_tools.listQueues().value_or(QueueList());
    const QStringList strays = m_ownership.duplicateAutoAddQueuesToReap(queues);
    if (strays.isEmpty())
        return {};
    // Asked first: CUPS forgets its default along with the queue.
    const auto successor = newDefault(queues, strays);

    QStringList removed;
    for (const QString& stray : strays) {
        const CommandResult result = m_tools.lpadmin({"-x", stray});
        m_log(compose("[dedup] removed stray CUPS auto-add USB duplicate {} (exit:{})", stray, result.exitCode));
        if (result.succeeded())
            removed.append(stray);
    }
    // If no stray could be removed, the defaults are left alone. Otherwise only the names that
    // really went are passed on for repair.
    if (successor && !removed.isEmpty())
        restoreDefault(*successor, removed);
    return removed;
}

// The last used printer is consulted when the CUPS default is unknown, is no stray, or has no
// replacement.
std::optional<QString> StrayQueueReaper::newDefault(const QueueList& queues, const QStringList& strays) {
    if (auto successor = successorOf(m_tools.defaultQueue().value_or(QString()), queues, strays))
        return successor;
    return successorOf(LastUsedPrinters::ids(m_printSystem).value(0), queues, strays);
}

// `lpoptions -d` sets the user's default and `lpadmin -d` the server's. The exit code logged is
// that of the first.
void StrayQueueReaper::restoreDefault(const QString& queue, const QStringList& removed) {
    const CommandResult usersDefault = m_tools.lpoptions({"-d", queue});
    m_tools.lpadmin({"-d", queue});
    LastUsedPrinters::repair(m_printSystem, removed, queue);
    m_log(compose("[dedup] the stray was the default printer — default restored to {} (exit:{}){}", queue,
                  usersDefault.exitCode, usersDefault.succeeded() ? QString() : u' ' + usersDefault.excerpt(120)));
}

}
