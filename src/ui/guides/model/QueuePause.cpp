#include "ui/guides/model/QueuePause.h"

#include "core/Mac.h"
#include "queues/CupsTools.h"
#include "queues/DeviceURI.h"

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

    Paused paused{.names = taken, .notPaused = unknown, .isHeld = renewal == FirmwareHold::Renewal::held};
    for (const QString& name : std::as_const(taken)) {
        m_paused += name;
        const Step step = stopWhereSafe(name, stops->value(name));
        if (step == Step::failed)
            paused.notPaused += name;
        else if (step == Step::waiting)
            paused.waiting += name;
    }
    m_waiting = paused.waiting;
    return paused;
}

QStringList QueuePause::stopWhereSafe() {
    const std::scoped_lock lock(m_mutex);
    if (m_paused.isEmpty())
        return {};
    const std::optional<QueueStop::States> stops = m_tools.queueStops();
    if (!stops)
        return m_waiting; // Nothing is known to have ended.
    m_waiting.clear();
    for (const QString& name : std::as_const(m_paused)) {
        if (const auto stop = stops->constFind(name);
            stop != stops->constEnd() && stopWhereSafe(name, *stop) == Step::waiting)
            m_waiting += name;
    }
    return m_waiting;
}

QueuePause::Step QueuePause::stopWhereSafe(const QString& name, const QueueStop::State& stop) {
    const auto disable = [&] {
        return m_tools.cupsdisable(name, QueueStop::firmwareUpload).succeeded() ? Step::settled : Step::failed;
    };
    if (stop.isStopped) {
        // A stop that someone else made stays theirs to end; only the upload's own reason is put back.
        const bool isReasonCleared = m_stoppedUnderWaitingJob.contains(name) && stop.message == QueueStop::noReason;
        return isReasonCleared ? disable() : Step::settled;
    }
    // Once the engine has held a job for the upload, it holds every try of that job until the upload is over.
    if (QueueStop::jobOf(stop, m_engineQueues.contains(name)) == QueueStop::Job::waitsAtHold)
        m_waitingAtHold[name] = stop.job;
    if (stop.job.isEmpty())
        return disable();
    if (m_waitingAtHold.value(name) == stop.job) {
        m_stoppedUnderWaitingJob += name;
        return disable();
    }
    // Its job goes on to its end. Where CUPS honours the hold, none follows it; Debian 12's starts the next all the
    // same, which is then waited for in turn.
    if (!m_holdingNewJobs.contains(name) && m_tools.holdNewJobs(name).succeeded())
        m_holdingNewJobs += name;
    return Step::waiting;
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
    PausedQueues::Enabling enabling = PausedQueues::enableOwn(m_tools, std::exchange(m_paused, {}));
    std::ignore = m_record.record(m_printer.serial, enabling.left);

    const std::scoped_lock holding(m_holdMutex);
    m_isHoldLifted = true;
    m_hold.lift();
    return enabling;
}

}
