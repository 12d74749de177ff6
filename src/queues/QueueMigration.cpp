#include "queues/QueueMigration.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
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

}

struct QueueMigration::V1Queue {
    QString name;
    QString deviceURI;
    QueuePPD ppd;
};

QueueMigration::Result QueueMigration::migrate(const QSet<QString>& serving, Mode mode) {
    using MigrationPlan::Action;
    const MigrationPlan::Knowledge knowledge{.registry = m_with.registry.entries(),
                                             .knownBluetooth =
                                                 KnownBluetoothStore::load(KnownBluetoothStore::path(m_with.paths)),
                                             .servingLan = m_with.engine.servingLanIPs()};
    Result result;
    for (const V1Queue& queue : discoverV1Queues()) {
        const MigrationPlan::Plan plan = MigrationPlan::plan(queue.deviceURI, knowledge, serving);
        if (plan.action == Action::alreadyV2)
            continue;
        if (plan.action == Action::skipEngineNotServing || plan.action == Action::skipUnresolved) {
            result.skipped.append(queue.name);
            Logger::info(logModule,
                         compose("Skip {}: {} — stays on V1 (still prints).", queue.name, toString(plan.action)));
        } else if (!rememberRollback(queue)) {
            result.failed.append(queue.name);
            Logger::warn(logModule, compose("Rebind of {} not attempted: its rollback copy could not be saved — stays "
                                            "on V1 (still prints).",
                                            queue.name));
        } else if (mode == Mode::dryRun || rebind(queue, plan.newURI)) {
            result.rebound.append(queue.name);
        } else {
            result.failed.append(queue.name);
        }
    }
    return result;
}

std::optional<QStringList> QueueMigration::refreshEngineQueues(const QString& serial) {
    const auto queues = m_with.cups.tools.listQueues();
    if (!queues)
        return std::nullopt;
    QStringList failed;
    for (const CupsQueue& queue : m_with.cups.ownership.engineQueues(*queues, serial)) {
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

QString QueueMigration::rollbackFile(const V1Queue& queue, const char* extension) const {
    return m_with.paths.supportFile(compose("queue-rollback/{}.{}", queue.name, extension));
}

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
    const QString current = m_with.cups.tools.queueURI(queue.name).value_or(QString());
    if (result.succeeded() && current == newURI) {
        m_with.cups.pageSizes.fixDefaultPageSize(queue.name);
        Logger::milestone(LogCategory::app, logModule,
                          compose("Rebound {} → {} (name preserved).", queue.name, newURI));
        return true;
    }
    const bool isRestored = restore(queue);
    const QString outcome =
        isRestored ? "restored V1" : "could NOT restore V1, saved as " + rollbackFile(queue, "{uri,ppd}");
    Logger::warn(logModule, compose("Rebind of {} failed (exit {}, uri now '{}'); {}. lpadmin: {}", queue.name,
                                    result.exitCode, current, outcome, result.excerpt(excerptLength)));
    return false;
}

bool QueueMigration::restore(const V1Queue& queue) {
    QStringList arguments{"-p", queue.name, "-v", queue.deviceURI, "-E"};
    if (queue.ppd.isFound())
        arguments += {"-P", rollbackFile(queue, "ppd")};
    return m_with.cups.tools.lpadmin(arguments).succeeded() &&
           m_with.cups.tools.queueURI(queue.name) == queue.deviceURI;
}

}
