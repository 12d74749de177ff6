/*
 * Keeps the paused queues as a JSON object by serial, and undoes a pause. record and
 * restoreLeftovers each read the whole file, change it and write it back under one mutex; load and
 * save do not lock, so they are to be called with it held. enableOwn touches no file: what it
 * returns as left is what restoreLeftovers writes back for another try.
 */
#include "queues/PausedQueues.h"

#include "core/Files.h"
#include "core/Json.h"
#include "queues/CupsTools.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <mutex>

namespace corvane {

namespace {

/// Two uploads to two printers write the one file.
std::mutex fileMutex;

}

namespace {

QStringList namesIn(const QJsonArray& array) {
    QStringList names;
    for (const QJsonValue& name : array) {
        if (name.isString() && !name.toString().isEmpty())
            names += name.toString();
    }
    return names;
}

}

QMap<QString, PausedQueues::Entry> PausedQueues::load() const {
    QMap<QString, Entry> paused;
    const QJsonObject object = Json::parse(Files::read(m_path).value_or(QByteArray())).toObject();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
        // An earlier version kept only the names.
        if (entry.value().isArray()) {
            paused.insert(entry.key(), {.names = namesIn(entry.value().toArray())});
            continue;
        }
        // A field that is missing or of another type reads as empty, or as 0 for lastJobBefore, so
        // an incomplete entry still gives its queue names.
        const QJsonObject fields = entry.value().toObject();
        Entry read{.names = namesIn(fields.value("queues").toArray())};
        const QJsonObject defaults = fields.value("defaultHolds").toObject();
        for (auto queue = defaults.begin(); queue != defaults.end(); ++queue) {
            if (queue.value().isString() && !queue.value().toString().isEmpty())
                read.held.previousDefaults.insert(queue.key(), queue.value().toString());
        }
        read.held.lastJobBefore = std::max(fields.value("lastJobBefore").toInt(), 0);
        read.held.refusing = namesIn(fields.value("refusing").toArray());
        paused.insert(entry.key(), read);
    }
    paused.removeIf([](const auto& entry) { return entry.value().names.isEmpty(); });
    return paused;
}

bool PausedQueues::save(const QMap<QString, Entry>& paused) const {
    // Nothing paused is kept as no file at all, and a file that was not there to remove counts as
    // success.
    if (paused.isEmpty())
        return QFile::remove(m_path) || !QFile::exists(m_path);
    QJsonObject object;
    for (auto entry = paused.begin(); entry != paused.end(); ++entry) {
        QJsonObject defaults;
        for (auto queue = entry->held.previousDefaults.begin(); queue != entry->held.previousDefaults.end(); ++queue)
            defaults.insert(queue.key(), queue.value());
        object.insert(entry.key(), QJsonObject{{"queues", QJsonArray::fromStringList(entry->names)},
                                               {"defaultHolds", defaults},
                                               {"lastJobBefore", entry->held.lastJobBefore},
                                               {"refusing", QJsonArray::fromStringList(entry->held.refusing)}});
    }
    return Files::writeAtomically(m_path, Json::serialize(object, Json::Layout::pretty), 0600);
}

bool PausedQueues::record(const QString& serial, const QStringList& names, const NewJobsHeld& held) const {
    const std::scoped_lock lock(fileMutex);
    QMap<QString, Entry> paused = load();
    // An entry is replaced whole: names given without held also clear the defaults recorded
    // earlier.
    if (names.isEmpty())
        paused.remove(serial);
    else
        paused.insert(serial, {names, held});
    return save(paused);
}

PausedQueues::Enabling PausedQueues::restoreLeftovers(CupsTools& tools) const {
    // Held through the CUPS calls as well, so a record from an upload waits until the restore has
    // written its result, and neither overwrites the other's entries.
    const std::scoped_lock lock(fileMutex);
    QMap<QString, Entry> paused = load();
    Enabling all;
    for (Entry& entry : paused) {
        Enabling enabling = enableOwn(tools, entry.names, entry.held);
        all.enabled += enabling.enabled;
        all.keptStopped += enabling.keptStopped;
        // Only the names shrink; held stays as it was, so the next try has the same defaults and
        // job number to work from.
        entry.names = std::move(enabling.left);
    }
    paused.removeIf([](const auto& entry) { return entry.value().names.isEmpty(); });
    std::ignore = save(paused);
    all.enabled.removeDuplicates();
    all.keptStopped.removeDuplicates();
    return all;
}

PausedQueues::Enabling PausedQueues::enableOwn(CupsTools& tools, const QStringList& names, const NewJobsHeld& held) {
    if (names.isEmpty())
        return {};
    const std::optional<QueueStop::States> stops = tools.queueStops();
    if (!stops)
        return {.left = names};
    // First, so that no more come held; then the jobs that came meanwhile are all in the list.
    QStringList notGivenBack;
    // A default that could not be given back does not stop the rest: its queue counts as not
    // released below, and so ends in left.
    for (auto queue = held.previousDefaults.begin(); queue != held.previousDefaults.end(); ++queue) {
        if (stops->contains(queue.key()) && !tools.setJobHoldDefault(queue.key(), queue.value()).succeeded())
            notGivenBack += queue.key();
    }
    // Asked only if a default was changed; otherwise the empty list will do. If CUPS cannot
    // answer, the queues with a changed default count as not released and stay for another try.
    const std::optional<QueueJobs::Jobs> jobs =
        held.previousDefaults.isEmpty() ? std::optional(QueueJobs::Jobs()) : tools.jobsNotEnded();
    // Left so by a process that died in the moment of their stop.
    const QStringList refusing =
        held.refusing.isEmpty() ? QStringList() : tools.queuesNotAccepting().value_or(held.refusing);
    Enabling enabling;
    for (const QString& name : names) {
        if (!stops->contains(name))
            continue; // Removed meanwhile.
        // Before it is enabled, while it can start nothing; also one that stays stopped, which would otherwise print
        // nothing once its owner enables it. It shows nowhere but in the long listing: always asked.
        bool isReleased = tools.releaseNewJobs(name).succeeded() && !notGivenBack.contains(name);
        if (held.previousDefaults.contains(name)) {
            isReleased = isReleased && jobs;
            for (const QueueJobs::Job& job : QueueJobs::of(jobs.value_or(QueueJobs::Jobs()), name)) {
                // With lastJobBefore at 41, a held job 40 was there before and stays held, while
                // 42 is released. The release is called before the earlier result is looked at, so
                // that one failure does not keep the other jobs from being tried.
                if (job.isHeld && job.number > held.lastJobBefore)
                    isReleased = tools.releaseJob(job.id).succeeded() && isReleased;
            }
        }
        const QueueStop::State stop = stops->value(name);
        // When CUPS could not say which queues refuse jobs, refusing holds all the recorded ones,
        // so cupsaccept is run rather than left out.
        if (held.refusing.contains(name) && refusing.contains(name, Qt::CaseInsensitive))
            isReleased = tools.cupsaccept(name).succeeded() && isReleased;
        if (stop.isStopped && !QueueStop::isStoppedFor(stop, QueueStop::firmwareUpload)) {
            enabling.keptStopped += name;
            if (!isReleased)
                enabling.left += name; // Its jobs that came held are released at the next start.
            continue;
        }
        // The queue is enabled even when a release failed, but is reported as enabled only when
        // both worked. One that runs already and has nothing left to release is in none of the
        // lists.
        if (stop.isStopped)
            (tools.cupsenable(name).succeeded() && isReleased ? enabling.enabled : enabling.left) += name;
        else if (!isReleased)
            enabling.left += name;
    }
    return enabling;
}

}
