#include "queues/EngineQueueKeeper.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"
#include "queues/LpadminArguments.h"
#include "queues/QueueNaming.h"
#include "queues/VendorDrivers.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr char logModule[] = "PrintEngine";
constexpr char optOutKey[] = "VelmoraEngineAutoAddDisabled";
constexpr Duration autoAddDelay = 15s; // The application, if it is open, gets the first go.
constexpr Duration watchWindow = 120s;
constexpr Duration policyCheckInterval = 60s;

// A queue that the system added by itself does not count: it is only reaped once ours is there.
bool hasUSBQueue(const QString& serial, const QueueList& queues) {
    return std::ranges::any_of(queues, [&](const CupsQueue& queue) {
        return (queue.uri.startsWith("usb://") && serialInURI(queue.uri) == serial && !isCupsAutoAddName(queue.name)) ||
               queue.uri.endsWith(compose("/ipp/print/{}/usb", serial));
    });
}

std::optional<QueueNames> freeNames(const EngineQueueKeeper::USBPrinter& printer, const QueueList& queues) {
    const QueueNames plain = QueueNames::plain(printer.model, printer.serial, "USB");
    for (const QueueNames& names : {plain, plain.suffixed(printer.serial)}) {
        if (!findQueue(queues, names.queueName))
            return names;
    }
    return std::nullopt;
}

}

EngineQueueKeeper::EngineQueueKeeper(Runtime runtime, Platform platform)
    : m_runtime(runtime),
      m_printSystem(platform.printSystem),
      m_queues(runtime, platform, {.log = [](const QString& message) { Logger::info(logModule, message); }}) {}

void EngineQueueKeeper::tick(const QList<USBPrinter>& usb) {
    if (TestEnvironment::isRunningTests())
        return;
    const SteadyTime now = m_runtime.clock.steadyNow();
    noteArrivals(usb, now);
    addDueQueues(now);
    if (now < m_watchUntil)
        m_queues.reaper.reap();
    keepErrorPolicies(now);
    endUnreadableJobs();
}

QString EngineQueueKeeper::unreadableDocument(const QString& detail) {
    const QString words = "The document could not be read, so none of it was printed. It may be damaged or cut short: "
                          "save it again, and print it anew.";
    return detail.isEmpty() ? words : compose("{} ({})", words, detail);
}

bool EngineQueueKeeper::filtersFailedOn(const StoppedJob& job) {
    // What CUPS gives a job whose filter ended with an error or was ended by a signal, and no other.
    static const QStringList filterFailures{"job-completed-with-errors", "cups-filter-crashed"};
    return std::ranges::any_of(job.reasons, [](const QString& reason) { return filterFailures.contains(reason); });
}

// CUPS stops a job whose filter failed and keeps it, while its queue goes on to the next: nothing would end it, and
// the upload of firmware would take it for one still to print. Its backend never reached the printer, whether through
// an engine or past it with the maker's driver. A job stopped for any other reason may have printed, and is its user's
// to end.
void EngineQueueKeeper::endUnreadableJobs() {
    QList<StoppedJob> stopped = m_printSystem.stoppedJobs();
    stopped.removeIf([](const StoppedJob& job) { return !filtersFailedOn(job); });
    if (stopped.isEmpty())
        return;
    const auto queues = m_queues.tools.listQueues();
    for (const StoppedJob& job : stopped) {
        const auto queue = queues ? findQueue(*queues, job.queue) : std::nullopt;
        if (!queue || !(m_queues.engines.sharedEngineInfo(queue->uri) || m_queues.ownership.hasOurDriver(*queue)))
            continue;
        if (m_unendable.contains(job.job))
            continue;
        const QString what = compose("CUPS job {} of {} (\"{}\"): CUPS could not read its document ({})", job.job,
                                     job.queue, job.title, job.message);
        if (m_printSystem.abortKeptJob(job.job, unreadableDocument(job.message))) {
            Logger::info(logModule, what + " — ended as aborted");
        } else {
            m_unendable.insert(job.job); // Tried once: its user may end it.
            Logger::warn(logModule, what + " — could not be ended");
        }
    }
}

// Queues made before our queues aborted such jobs, or by hand, or restored from a backup. Setting the policy leaves
// the queue's driver, state and jobs alone, also a job under way. CUPS's socket backend, the BLE backend and the
// maker's USB driver also fail a job that broke off, which the default policy sends again whole.
void EngineQueueKeeper::keepErrorPolicies(SteadyTime now) {
    if (now < m_nextPolicyCheck)
        return;
    m_nextPolicyCheck = now + policyCheckInterval;
    const auto queues = m_queues.tools.listQueues();
    for (const CupsQueue& queue : queues.value_or(QueueList())) {
        const QString key = queue.name + u' ' + queue.uri;
        if (m_policyKept.contains(key) ||
            !(m_queues.engines.sharedEngineInfo(queue.uri) || m_queues.ownership.hasOurDriver(queue)))
            continue;
        if (setErrorPolicy(queue.name))
            m_policyKept.insert(key);
    }
}

void EngineQueueKeeper::noteRefusal(int cupsJob, const QString& reason) {
    const auto sender = m_printSystem.queueOfPrintingJob(cupsJob);
    if (sender && leadsToEngine(*sender, cupsJob) && !m_printSystem.setJobMessage(cupsJob, reason))
        Logger::warn(logModule, compose("Could not give CUPS job {} the engine's reason for refusing it", cupsJob));
}

CutShortEnd EngineQueueKeeper::endCutShortJob(const CutShortJob& job) {
    const auto found = m_printSystem.schedulerJob(job.cupsJob);
    switch (CutShortRule::verdict(job, found)) {
    case CutShortRule::Verdict::waitForItsBackend: return CutShortEnd::stillSent;
    case CutShortRule::Verdict::leave: return CutShortEnd::nothingToEnd;
    case CutShortRule::Verdict::end: break;
    }
    if (!leadsToEngine({.queue = found->queue}, job.cupsJob))
        return CutShortEnd::nothingToEnd;
    // Read before the job ends, while what stopped the queue is still the job's doing: a queue that its user paused
    // stays paused.
    const auto stop = m_queues.tools.queueStop(found->queue);
    const QString what = compose("CUPS job {} of {} (\"{}\"), which the engine before this one was sending when it "
                                 "stopped",
                                 job.cupsJob, found->queue, job.title);
    if (!m_printSystem.abortKeptJob(job.cupsJob, job.reason)) {
        Logger::warn(logModule, what + ": could not be ended");
        return CutShortEnd::notEnded;
    }
    Logger::info(logModule, what + ": ended as aborted");
    if (stop && QueueStop::isStoppedByBackendOf(*stop, found->message)) {
        const CommandResult enabled = m_queues.tools.cupsenable(found->queue);
        if (enabled.succeeded())
            Logger::info(logModule, compose("{}, which CUPS stopped on that job, goes on with its next", found->queue));
        else
            Logger::warn(logModule, compose("Could not enable {} again, which CUPS stopped on that job: exit {} {}",
                                            found->queue, enabled.exitCode, enabled.excerpt(200)));
    }
    return CutShortEnd::ended;
}

bool EngineQueueKeeper::leadsToEngine(const JobQueue& sender, int cupsJob) {
    // The job's number comes from the client, which any program of this computer can claim to be; only a queue that
    // prints through an engine can have sent the job, and no other is changed.
    const auto queues = m_queues.tools.listQueues();
    const auto queue = queues ? findQueue(*queues, sender.queue) : std::nullopt;
    if (!queue || !m_queues.engines.resolveSharedEngineInfo(queue->uri)) { // A "dnssd://" one is looked up.
        Logger::info(logModule, compose("CUPS job {} is printed by {}, which leads to no engine: left as it is",
                                        cupsJob, sender.queue));
        return false;
    }
    return true;
}

bool EngineQueueKeeper::abortsBrokenJob(int cupsJob) {
    const auto sender = m_printSystem.queueOfPrintingJob(cupsJob);
    if (!sender) {
        Logger::info(logModule, compose("CUPS is printing no job {}: its queue may send it again", cupsJob));
        return false;
    }
    if (sender->errorPolicy == "abort-job")
        return true;
    if (!leadsToEngine(*sender, cupsJob))
        return false;
    const bool isSet = setErrorPolicy(sender->queue);
    if (isSet)
        Logger::info(logModule,
                     compose("{}'s error policy ({}) would have CUPS print a job that the engine could not finish "
                             "again from its start: Corvane now has CUPS abort such a job instead",
                             sender->queue, sender->errorPolicy));
    return isSet;
}

bool EngineQueueKeeper::setErrorPolicy(const QString& queue) {
    const CommandResult result = m_queues.tools.lpadmin(QStringList{"-p", queue} + errorPolicyArguments());
    if (!result.succeeded())
        Logger::warn(logModule, compose("Could not set the error policy of {}: lpadmin exit {} {}", queue,
                                        result.exitCode, result.excerpt(200)));
    return result.succeeded();
}

void EngineQueueKeeper::rememberLastPageSize(const QString& key, QSizeF points) {
    {
        const std::scoped_lock lock(m_sizesMutex);
        const bool isPosted = m_unsavedSizes.contains(key);
        m_unsavedSizes.insert(key, points);
        if (isPosted)
            return;
    }
    m_pageSizeChanges.post([this, key] {
        std::unique_lock taking(m_sizesMutex);
        const QSizeF latest = m_unsavedSizes.take(key);
        taking.unlock();
        m_queues.pageSizes.rememberLastPageSize(key, latest);
    });
}

void EngineQueueKeeper::noteArrivals(const QList<USBPrinter>& usb, SteadyTime now) {
    QSet<QString> current;
    for (const USBPrinter& printer : usb) {
        const bool hasArrived = !m_previousUSB.contains(printer.serial) && !current.contains(printer.serial);
        current.insert(printer.serial);
        if (!hasArrived)
            continue;
        m_pendingAdd.insert(printer.serial, {printer.model, now + autoAddDelay});
        m_watchUntil = now + watchWindow;
        Logger::info(logModule,
                     compose("[AutoAdd] {} arrived on USB — {}", printer.serial, SystemWords::here().strayWatch));
    }
    for (const QString& departed : m_previousUSB - current)
        m_pendingAdd.remove(departed);
    m_previousUSB = current;
}

void EngineQueueKeeper::addDueQueues(SteadyTime now) {
    QList<USBPrinter> due;
    for (const auto& [serial, pending] : m_pendingAdd.asKeyValueRange()) {
        if (pending.due <= now)
            due.append({serial, pending.model});
    }
    if (due.isEmpty())
        return;

    auto queues = m_queues.tools.listQueues();
    // A parked queue does not show whose it is, and without a list no name is known to be free.
    const bool mustWait = !queues || std::ranges::any_of(*queues, &CupsQueue::isParked);
    for (const USBPrinter& printer : due) {
        if (mustWait) {
            m_pendingAdd[printer.serial].due = now + autoAddDelay;
            continue;
        }
        m_pendingAdd.remove(printer.serial);
        if (!m_runtime.defaults.value(optOutKey).toBool() && !printer.model.isEmpty() &&
            !hasUSBQueue(printer.serial, *queues))
            addQueue(printer, *queues);
    }
}

void EngineQueueKeeper::addQueue(const USBPrinter& printer, QueueList& queues) {
    const auto uri = engineURI(printer.serial, "usb");
    const auto names = freeNames(printer, queues);
    if (!uri || !names) {
        Logger::warn(logModule, compose("[AutoAdd] {}: {} — leaving it to the app", printer.serial,
                                        uri ? "no free queue name" : "serial cannot be used in a device URI"));
        return;
    }
    const CommandResult result =
        m_queues.driverless.create({.name = names->queueName,
                                    .description = names->displayName,
                                    .uri = *uri,
                                    .location = usbQueueLocation(m_runtime.configuration, printer.model)});
    if (!result.succeeded()) {
        Logger::warn(logModule, compose("[AutoAdd] lpadmin exit {} for {}: {}", result.exitCode, names->queueName,
                                        result.excerpt(200)));
        return;
    }
    queues.append({names->queueName, *uri});
    m_queues.pageSizes.fixDefaultPageSize(names->queueName);
    Logger::info(logModule,
                 compose("[AutoAdd] created {} (\"{}\") → {}", names->queueName, names->displayName, printer.serial));
}

}
