/*
 * Finds the queues that print through the maker's driver, plans a move for each, saves its old URI
 * and PPD, and then points it at the engine. The order is what protects a queue: no change before
 * the copies are on disk, and success only when CUPS reports the new URI back. A failed change is
 * undone from those copies. Stopped queues are left alone, except those that the installer stopped
 * to wait for this move, which are resumed after it.
 */
#include "queues/QueueMigration.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Mac.h"
#include "core/Text.h"
#include "queues/DeviceURI.h"
#include "queues/EngineServing.h"
#include "queues/MigrationPlan.h"
#include "queues/PPDText.h"
#include "queues/QueueCore.h"
#include "registry/PrinterLookupTable.h"

#include <QFile>

#include <algorithm>

namespace corvane {

namespace {

constexpr char logModule[] = "Migration";
constexpr qsizetype excerptLength = 200;

// Unknown counts as stopped, both when no states could be read and when this queue is not among
// them, so that a queue is not moved on a guess.
bool isStopped(const std::optional<QueueStop::States>& stops, const QString& queue) {
    return !stops || !stops->contains(queue) || stops->value(queue).isStopped;
}

/// A new queue that the installer stopped until it leads to the engine: its jobs wait for this move.
bool isHeldForEngine(const std::optional<QueueStop::States>& stops, const QString& queue) {
    // Here unknown counts as not held, the opposite of `isStopped`. Together they make `migrate`
    // skip a queue of unknown state instead of resuming it.
    return stops && stops->contains(queue) && QueueStop::isStoppedFor(stops->value(queue), QueueStop::awaitingEngine);
}

/// The MAC with which the printer of that serial answered at the address, as the registry remembers it.
QString macAtAddress(const RegistryEntries& entries, const QString& serial, const std::optional<QString>& host) {
    // An address alone proves little, as another printer may have it by now; so the entry must
    // match in both address and serial. Empty when the URI has no network host or no entry fits.
    for (const PrinterLookupEntry& entry : entries) {
        if (host && isNetworkEntry(entry) && entry.ipAddress == *host && serialsMatch(entry.serialNumber, serial))
            return normalizeMac(entry.connectionType == "WF" ? entry.wifiMAC : entry.ethernetMAC);
    }
    return {};
}

}

// What a queue was before the move: taken once at discovery, written out by `rememberRollback` and
// used by `restore`.
struct QueueMigration::V1Queue {
    QString name;
    QString deviceURI;
    QueuePPD ppd;
};

// Puts a queue into one of the three lists, or into none if it is on the engine already. A failure
// with one queue does not end the run.
QueueMigration::Result QueueMigration::migrate(const QSet<QString>& serving, Mode mode) {
    using MigrationPlan::Action;
    const MigrationPlan::Knowledge knowledge{.registry = m_with.registry.entries(),
                                             .knownBluetooth =
                                                 KnownBluetoothStore::load(KnownBluetoothStore::path(m_with.paths)),
                                             .servingLan = m_with.engine.servingLanIPs()};
    Result result;
    // Read once, before any queue is changed, so that the decisions below rest on the state in
    // which the run found them.
    const std::optional<QueueStop::States> stops = m_with.cups.tools.queueStops();
    for (const V1Queue& queue : discoverV1Queues()) {
        // Handed to the plan, which can so ask whether this queue belongs to a given serial. The
        // MAC is looked up for that serial at the queue's own address.
        const auto claimOf = [&](const QString& serial) {
            const CupsQueue listed{queue.name, queue.deviceURI};
            const QString mac = macAtAddress(knowledge.registry, serial, networkHost(queue.deviceURI));
            QueueClaimRule::Evidence evidence =
                m_with.cups.ownership.claimEvidence(listed, serial, mac, knowledge.registry);
            evidence.isMakersQueue = true; // It prints through the maker's driver, whatever its name.
            return QueueClaimRule::verdict(evidence, serial);
        };
        const MigrationPlan::Plan plan = MigrationPlan::plan(queue.deviceURI, knowledge, serving, claimOf);
        if (plan.action == Action::alreadyV2)
            continue;
        if (plan.owner) {
            Logger::info(logModule, compose("{} leads to an address that another printer holds now, but belongs to {} "
                                            "— not handed over.",
                                            queue.name, *plan.owner));
        }
        const bool isHeld = isHeldForEngine(stops, queue.name);
        // Stands before the rollback copy and the dry run, so a stopped queue is reported as
        // skipped in both modes.
        if (plan.action == Action::rebind && isStopped(stops, queue.name) && !isHeld) {
            // Its jobs wait for whoever stopped it. Moved now, CUPS would let one of them go.
            result.skipped.append(queue.name);
            Logger::info(logModule,
                         compose("Skip {}: stopped ({}) — stays as it is, with its jobs.", queue.name,
                                 stops ? stops->value(queue.name).message : QString("its state is unknown")));
        } else if (plan.action == Action::skipEngineNotServing || plan.action == Action::skipUnresolved) {
            result.skipped.append(queue.name);
            Logger::info(logModule, compose("Skip {}: {} — {}.", queue.name, toString(plan.action),
                                            isHeld ? "holds its jobs until the engine serves its printer"
                                                   : "stays on V1 (still prints)"));
        } else if (!rememberRollback(queue)) {
            result.failed.append(queue.name);
            Logger::warn(logModule, compose("Rebind of {} not attempted: its rollback copy could not be saved — stays "
                                            "on V1 (still prints).",
                                            queue.name));
        } else if (mode == Mode::dryRun) {
            // Lists what a live run would try to move; whether CUPS would accept the change is not
            // tested.
            result.rebound.append(queue.name);
        } else if (rebind(queue, plan.newURI)) {
            // The release comes only after the move: resumed earlier, the waiting jobs would go
            // out through the maker's driver. If it fails, the queue still counts as rebound,
            // since it does lead to the engine.
            result.rebound.append(queue.name);
            if (isHeld && !m_with.cups.tools.cupsenable(queue.name).succeeded())
                Logger::warn(logModule, compose("{} leads to the engine now, but could not be resumed: its jobs wait "
                                                "until it is (cupsenable {}).",
                                                queue.name, queue.name));
        } else {
            result.failed.append(queue.name);
        }
    }
    return result;
}

// Reads the state anew, because someone may have resumed the queue or stopped it for another
// reason since. In both cases this gives false and leaves the queue as it is.
bool QueueMigration::releaseHeld(const QString& queue) {
    CupsTools& tools = m_with.cups.tools;
    const auto state = tools.queueStop(queue);
    return state && QueueStop::isStoppedFor(*state, QueueStop::awaitingEngine) && tools.cupsenable(queue).succeeded();
}

// An empty list means that nothing failed, which includes a printer without engine queues.
std::optional<QStringList> QueueMigration::refreshEngineQueues(const QString& serial) {
    const auto queues = m_with.cups.tools.listQueues();
    if (!queues)
        return std::nullopt;
    QStringList failed;
    for (const CupsQueue& queue : m_with.cups.ownership.engineQueues(*queues, serial)) {
        // The URI is the queue's own, so the queue goes on leading to the same place and just its
        // driver is made again. One failure does not keep the other queues from their turn.
        if (const CommandResult result = m_with.cups.driverless.rebind(queue.name, queue.uri); !result.succeeded()) {
            failed.append(queue.name);
            Logger::warn("LabelSize", compose("Re-bind of {} failed (exit {}): {}", queue.name, result.exitCode,
                                              result.excerpt(excerptLength)));
            continue;
        }
        m_with.cups.pageSizes.fixDefaultPageSize(queue.name);
        Logger::info("LabelSize", compose("Re-bound {} so its paper list follows the Label Size manager", queue.name));
    }
    return failed;
}

QList<QueueMigration::V1Queue> QueueMigration::discoverV1Queues() {
    QList<V1Queue> found;
    for (const CupsQueue& queue : m_with.cups.tools.listQueues().value_or(QueueList())) {
        if (isCupsAutoAddName(queue.name))
            continue;
        const QueuePPD ppd = m_with.printSystem.queuePPD(queue.name);
        if (queue.uri.startsWith("velble://") || isV1PPD(ppd.text()))
            found.append({queue.name, queue.uri, ppd});
    }
    std::ranges::sort(found, {}, &V1Queue::name);
    return found;
}

// The files are named after the queue alone, so a later run overwrites the copies of an earlier
// one.
QString QueueMigration::rollbackFile(const V1Queue& queue, const char* extension) const {
    return m_with.paths.supportFile(compose("queue-rollback/{}.{}", queue.name, extension));
}

// An unreadable PPD is refused, as the queue could not be given it back. A queue that has none is
// fine: its URI is enough, and `restore` then leaves out "-P".
bool QueueMigration::rememberRollback(const V1Queue& queue) const {
    if (queue.ppd.state == QueuePPD::State::unreadable ||
        !Files::writeAtomically(rollbackFile(queue, "uri"), queue.deviceURI.toUtf8() + '\n'))
        return false;
    if (queue.ppd.isFound())
        return Files::writeAtomically(rollbackFile(queue, "ppd"), queue.ppd.content);
    QFile::remove(rollbackFile(queue, "ppd")); // An earlier queue's of the same name.
    return true;
}

bool QueueMigration::rebind(const V1Queue& queue, const QString& newURI) {
    const CommandResult result = m_with.cups.driverless.rebind(queue.name, newURI);
    // Read back because an exit code of 0 does not show where the queue leads now. A URI that
    // cannot be read becomes an empty text, which differs from the new one and so leads to
    // `restore`.
    const QString current = m_with.cups.tools.queueURI(queue.name).value_or(QString());
    if (result.succeeded() && current == newURI) {
        m_with.cups.pageSizes.fixDefaultPageSize(queue.name);
        Logger::milestone(LogCategory::app, logModule,
                          compose("Rebound {} → {} (name preserved).", queue.name, newURI));
        return true;
    }
    // Runs even when `lpadmin` itself failed, since the queue may have been changed in part.
    const bool isRestored = restore(queue);
    const QString outcome =
        isRestored ? "restored V1" : "could NOT restore V1, saved as " + rollbackFile(queue, "{uri,ppd}");
    Logger::warn(logModule, compose("Rebind of {} failed (exit {}, uri now '{}'); {}. lpadmin: {}", queue.name,
                                    result.exitCode, current, outcome, result.excerpt(excerptLength)));
    return false;
}

bool QueueMigration::restore(const V1Queue& queue) {
    // Without "-E" the queue is not started, and a state that cannot be read counts as stopped.
    // "-P" takes a file, so this works only after `rememberRollback` has succeeded for the same
    // queue.
    QStringList arguments{"-p", queue.name, "-v", queue.deviceURI};
    // As the rebinding did, a stopped queue stays stopped.
    if (!m_with.cups.tools.queueStop(queue.name).value_or(QueueStop::State{.isStopped = true}).isStopped)
        arguments += "-E";
    if (queue.ppd.isFound())
        arguments += {"-P", rollbackFile(queue, "ppd")};
    // Judged like the move itself: the command must succeed and CUPS must show the old URI again.
    return m_with.cups.tools.lpadmin(arguments).succeeded() &&
           m_with.cups.tools.queueURI(queue.name) == queue.deviceURI;
}

}
