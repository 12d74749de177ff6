#include "ui/guides/model/QueuePause.h"

#include "core/Compose.h"
#include "core/Mac.h"
#include "platform/PrintSystem.h"
#include "queues/CupsTools.h"
#include "queues/DeviceURI.h"
#include "queues/IdleStop.h"

namespace corvane {

bool QueuePause::isSerial(const std::optional<QString>& serial) const {
    return !m_printer.serial.isEmpty() && serial && serial->compare(m_printer.serial, Qt::CaseInsensitive) == 0;
}

bool QueuePause::isOverUSB(const CupsQueue& queue) const {
    return isSerial(usbSerial(queue.uri));
}

bool QueuePause::isOverNetworkOrEngine(const CupsQueue& queue) const {
    if (isLocalEngineURI(queue.uri))
        return isSerial(serialInURI(queue.uri));
    const bool isNetwork = QStringList{"socket", "ipp", "http"}.contains(queue.uri.section(u':', 0, 0));
    return isNetwork && !m_printer.ipAddress.isEmpty() && uriHost(queue.uri) == m_printer.ipAddress;
}

/// The queues that CUPS's own Bluetooth backends serve, which go past the engine.
bool QueuePause::isOverBluetooth(const CupsQueue& queue) const {
    const QString scheme = queue.uri.section(u':', 0, 0).toLower();
    if (scheme != "bluetooth" && scheme != "velble")
        return false;
    const QString key = macKey(m_printer.bluetoothMac);
    return !key.isEmpty() && macKey(queue.uri.section("://", 1).section(u'/', 0, 0)) == key;
}

QueuePause::Paused QueuePause::pause(WallTime now) {
    const std::scoped_lock lock(m_mutex);
    if (m_isOver)
        return {};
    // First, so that a job that gets past a queue before it is disabled is held by the engine.
    const FirmwareHold::Renewal renewal = [&] {
        const std::scoped_lock holding(m_holdMutex);
        const FirmwareHold::Renewal renewed = m_hold.renew(now);
        // Never renewed later: once the other's mark expires, this one would take the printer from under it.
        m_isHoldLifted = renewed == FirmwareHold::Renewal::heldByAnother;
        return renewed;
    }();
    if (renewal == FirmwareHold::Renewal::heldByAnother) {
        // The other upload paused these queues, keeps their list and enables them: this one leaves all to it.
        m_isOver = m_wasTaken = true;
        return {.isTaken = true};
    }

    // Only a queue that takes jobs now is stopped, with a reason of its own, and it alone is enabled later: one that
    // the user paused, or that CUPS or discovery stopped, stays as it is. One that shows this reason still was left by
    // an earlier upload to this printer, which can no longer be under way while this one holds it.
    const std::optional<QueueStop::States> stops = m_tools.queueStops();
    QStringList taken;
    QStringList unknown;
    for (const CupsQueue& queue : m_tools.listQueues().value_or(QueueList())) {
        if (isOverUSB(queue) && queue.name.startsWith(u'_')) {
            m_tools.lpadmin({"-x", queue.name});
            continue;
        }
        if (!isOverUSB(queue) && !isOverNetworkOrEngine(queue) && !isOverBluetooth(queue))
            continue;
        const auto stop = stops ? stops->constFind(queue.name) : QueueStop::States::const_iterator();
        if (!stops || stop == stops->constEnd())
            unknown += queue.name;
        else if (!stop->isStopped || QueueStop::isStoppedFor(*stop, QueueStop::firmwareUpload)) {
            taken += queue.name;
            if (isLocalEngineURI(queue.uri))
                m_engineQueues += queue.name;
        }
    }
    std::ignore = m_record.record(m_printer.serial, taken);
    m_paused = taken;
    holdNewJobs(taken);

    Paused paused{.names = taken, .notPaused = unknown, .isHeld = renewal == FirmwareHold::Renewal::held};
    const Pass pass = stopAllWhereSafe();
    paused.notPaused += pass.failed;
    paused.waiting = m_waiting = pass.waiting;
    return paused;
}

void QueuePause::holdNewJobs(const QStringList& names) {
    // Jobs held before are the user's to release; those with a later number came held for the upload.
    const std::optional<QueueJobs::Jobs> before = m_tools.jobsNotEnded();
    if (!before)
        return; // Which to release could not be told: new jobs come as they would, and a queue is stopped when idle.
    m_newJobsHeld.lastJobBefore = QueueJobs::lastNumber(*before);
    for (const QString& name : names) {
        // A queue whose user holds every job already has nothing to give back.
        if (const QString previous = m_printSystem.jobHoldDefault(name).value_or("no-hold"); previous != "indefinite")
            m_newJobsHeld.previousDefaults.insert(name, previous);
    }
    // On disk first, for the next start to give them back should this process die; giving back one that was never
    // changed changes nothing.
    std::ignore = m_record.record(m_printer.serial, names, m_newJobsHeld);
    for (auto queue = m_newJobsHeld.previousDefaults.begin(); queue != m_newJobsHeld.previousDefaults.end();) {
        if (m_tools.setJobHoldDefault(queue.key(), "indefinite").succeeded())
            ++queue;
        else
            queue = m_newJobsHeld.previousDefaults.erase(queue);
    }
}

QStringList QueuePause::stopWhereSafe() {
    const std::scoped_lock lock(m_mutex);
    m_waiting = stopAllWhereSafe().waiting;
    return m_waiting;
}

QueuePause::Pass QueuePause::stopAllWhereSafe() {
    if (m_paused.isEmpty())
        return {};
    // In this order: a job that was in line, or under way, when the jobs were listed shows in one of the two looks,
    // and one that comes later comes held, or is refused in the moment of the stop.
    const std::optional<QueueJobs::Jobs> jobs = m_tools.jobsNotEnded();
    const std::optional<QueueStop::States> stops = m_tools.queueStops();
    if (!stops)
        return {.waiting = m_paused}; // Nothing is known to have ended.
    Pass pass;
    QStringList idle;
    for (const QString& name : std::as_const(m_paused)) {
        const auto stop = stops->constFind(name);
        if (stop == stops->constEnd())
            continue; // Removed meanwhile.
        if (const Step step = stopWhereSafe(name, *stop, jobs); step == Step::waiting)
            pass.waiting += name;
        else if (step == Step::failed)
            pass.failed += name;
        else if (step == Step::idle)
            idle += name;
    }
    const Pass stopped = stopRefusingNewJobs(idle);
    pass.waiting += stopped.waiting;
    pass.failed += stopped.failed;
    return pass;
}

QueuePause::Step QueuePause::disable(const QString& name) {
    return m_tools.cupsdisable(name, QueueStop::firmwareUpload).succeeded() ? Step::settled : Step::failed;
}

QueuePause::Pass QueuePause::stopRefusingNewJobs(const QStringList& idle) {
    // A job that comes unheld all the same may start in the instant before the stop: one that asks to start at once,
    // or whose sender read the default hold before the upload set it.
    const QStringList earlier = m_newJobsHeld.refusing; // Those whose `cupsaccept` failed, for the restore.
    QStringList refused;
    const IdleStop::Result result =
        IdleStop::stop(m_tools, idle, QueueStop::firmwareUpload, [&](const QStringList& names) {
            refused = names;
            m_newJobsHeld.refusing = earlier + names;
            std::ignore = m_record.record(m_printer.serial, m_paused, m_newJobsHeld);
        });
    if (!refused.isEmpty()) {
        m_newJobsHeld.refusing = earlier;
        m_newJobsHeld.refusing.removeIf([&](const QString& name) { return refused.contains(name); });
        m_newJobsHeld.refusing += result.refusing;
        std::ignore = m_record.record(m_printer.serial, m_paused, m_newJobsHeld);
    }
    return {.waiting = result.busy, .failed = result.failed};
}

QueuePause::Step QueuePause::stopWhereSafe(const QString& name, const QueueStop::State& stop,
                                           const std::optional<QueueJobs::Jobs>& jobs) {
    if (stop.isStopped) {
        // A stop that someone else made stays theirs to end; only the upload's own reason is put back.
        const bool isReasonCleared = m_stoppedUnderWaitingJob.contains(name) && stop.message == QueueStop::noReason;
        return isReasonCleared ? disable(name) : Step::settled;
    }
    // Once the engine has held a job for the upload, it holds every try of that job until the upload is over.
    if (QueueStop::jobOf(stop, m_engineQueues.contains(name)) == QueueStop::Job::waitsAtHold)
        m_waitingAtHold[name] = stop.job;
    // A job in line starts as soon as CUPS gets round to it.
    if (stop.job.isEmpty())
        return !jobs || QueueJobs::mayStart(*jobs, name) ? Step::waiting : Step::idle;
    if (m_waitingAtHold.value(name) == stop.job) {
        m_stoppedUnderWaitingJob += name;
        return disable(name);
    }
    // Its job goes on to its end, and so do those in line behind it: CUPS starts each of them as soon as the one
    // before has ended, however it is asked to hold its jobs.
    return Step::waiting;
}

QStringList QueuePause::jobsOf(const QStringList& queues) const {
    QStringList named;
    const QueueJobs::Jobs jobs = m_tools.jobsNotEnded().value_or(QueueJobs::Jobs());
    for (const QString& queue : queues) {
        for (const QueueJobs::Job& job : QueueJobs::of(jobs, queue)) {
            if (job.isHeld || job.isStopped)
                continue;
            const std::optional<QString> title = m_printSystem.jobTitle(job.number);
            named += title && !title->isEmpty() ? compose("job {} “{}” of {}", job.number, *title, job.queue)
                                                : compose("job {} of {}", job.number, job.queue);
        }
    }
    return named;
}

void QueuePause::renewHold(WallTime now) {
    const std::scoped_lock lock(m_holdMutex);
    // One that finds its printer taken after its own mark had expired leaves the other's mark as it is.
    if (!m_isHoldLifted)
        std::ignore = m_hold.renew(now);
}

PausedQueues::Enabling QueuePause::restore() {
    const std::scoped_lock lock(m_mutex);
    if (m_wasTaken)
        return {};
    m_isOver = true;
    {
        // First: a job that the queues start now would otherwise be answered as busy, and wait for CUPS's next try.
        const std::scoped_lock holding(m_holdMutex);
        m_isHoldLifted = true;
        m_hold.lift();
    }
    // One stopped under a job that only waited at the hold is the upload's own, though CUPS cleared its reason.
    if (const std::optional<QueueStop::States> stops =
            m_stoppedUnderWaitingJob.isEmpty() ? std::nullopt : m_tools.queueStops()) {
        for (const QString& name : std::as_const(m_stoppedUnderWaitingJob)) {
            if (const QueueStop::State stop = stops->value(name); stop.isStopped && stop.message == QueueStop::noReason)
                std::ignore = m_tools.cupsdisable(name, QueueStop::firmwareUpload);
        }
    }
    const NewJobsHeld held = std::exchange(m_newJobsHeld, {});
    PausedQueues::Enabling enabling = PausedQueues::enableOwn(m_tools, std::exchange(m_paused, {}), held);
    std::ignore = m_record.record(m_printer.serial, enabling.left, held);
    return enabling;
}

}
