#include "bluetooth/SpoolFolder.h"

#include "core/SharedFiles.h"
#include "core/UniqueFd.h"
#include "link/BLESpoolJob.h"
#include "link/BLESpoolWriter.h"

#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace corvane {

using namespace BLESpoolFiles;

namespace {

constexpr Duration heartbeatLife = 5s;

QStringList idsOf(QStringList names, const char* suffix) {
    for (QString& name : names)
        name.chop(qstrlen(suffix));
    return names;
}

/// Read within the job size limit, since anyone may leave a file of any size here. A job too large names no printer;
/// its consumer answers it failed.
QString macOf(const QString& job) {
    return BLESpoolJob::parse(SharedFiles::read(job, BLESpoolJob::maxFileBytes).content.value_or(QByteArray())).mac;
}

}

SpoolClaim::~SpoolClaim() {
    // Closing is not enough while a child that is just being started has a copy of the descriptor.
    if (m_lock)
        ::flock(m_lock.get(), LOCK_UN);
}

void SpoolFolder::ensureDir() const {
    SharedFiles::ensureFolder(m_path);
    const UniqueFd folder(::open(QFile::encodeName(m_path), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder)
        ::fchmod(folder.get(), 0777);
}

void SpoolFolder::touchHeartbeat(WallTime now) const {
    const QString heartbeat = file(heartbeatName);
    if (!SharedFiles::touch(heartbeat, now) && SharedFiles::publish(heartbeat, heartbeat + writingSuffix, "gui\n"))
        SharedFiles::touch(heartbeat, now);
}

bool SpoolFolder::guiIsAlive(WallTime now) const {
    const auto lastBeat = SharedFiles::modificationTime(file(heartbeatName));
    return lastBeat && now - *lastBeat < heartbeatLife;
}

QStringList SpoolFolder::waitingJobs() const {
    return idsOf(SharedFiles::list(m_path, waitingSuffix), waitingSuffix);
}

bool SpoolFolder::hasClaimedJob() const {
    return hasLiveClaim(m_path);
}

std::optional<WallTime> SpoolFolder::jobStartDate(const QString& id) const {
    const auto whileWaiting = SharedFiles::modificationTime(file(id + waitingSuffix));
    return whileWaiting ? whileWaiting : SharedFiles::modificationTime(file(id + claimedSuffix));
}

std::optional<SpoolClaim> SpoolFolder::claim(const QString& id) const {
    // Locked first, so that there is no moment in which the claimed file looks like an orphan.
    SharedFiles::ExclusiveLock lock = SharedFiles::lockExisting(file(id + waitingSuffix));
    if (!lock.file || !SharedFiles::rename(file(id + waitingSuffix), file(id + claimedSuffix)))
        return std::nullopt;
    return SpoolClaim(id, std::move(lock.file));
}

std::vector<SpoolClaim> SpoolFolder::claimOrphans() const {
    std::vector<SpoolClaim> orphans;
    for (const QString& id : idsOf(SharedFiles::list(m_path, claimedSuffix), claimedSuffix)) {
        SharedFiles::ExclusiveLock lock = SharedFiles::lockExisting(file(id + claimedSuffix));
        if (!lock.file)
            continue;
        SpoolClaim orphan(id, std::move(lock.file));
        // Printing it again would print it twice, and a failure would overwrite the answer.
        if (SharedFiles::modificationTime(file(id + resultSuffix)))
            discard(id);
        else
            orphans.push_back(std::move(orphan));
    }
    return orphans;
}

void SpoolFolder::markSending(const QString& id, WallTime now) const {
    SharedFiles::stamp(file(id + sendingSuffix), now);
}

bool SpoolFolder::wasBeingSent(const QString& id) const {
    return SharedFiles::modificationTime(file(id + sendingSuffix)).has_value();
}

void SpoolFolder::removeAnswersWrittenBefore(WallTime cutoff) const {
    for (const QString& name : SharedFiles::list(m_path, resultSuffix)) {
        if (SharedFiles::modificationTime(file(name)).value_or(cutoff) < cutoff)
            SharedFiles::remove(file(name));
    }
    for (const QString& id : idsOf(SharedFiles::list(m_path, sendingSuffix), sendingSuffix)) {
        if (!SharedFiles::modificationTime(file(id + claimedSuffix)))
            SharedFiles::remove(file(id + sendingSuffix));
    }
}

QString SpoolFolder::waitingJobMac(const QString& id) const {
    return macOf(file(id + waitingSuffix));
}

QString SpoolFolder::claimedJobMac(const QString& id) const {
    return macOf(file(id + claimedSuffix));
}

SharedFiles::BoundedRead SpoolFolder::read(const QString& id) const {
    return SharedFiles::read(file(id + claimedSuffix), BLESpoolJob::maxFileBytes);
}

void SpoolFolder::answer(const QString& id, const Outcome& outcome) const {
    // In this order, a consumer killed between the two leaves a writer that times out, not a claimed job that the
    // next consumer prints once more.
    discard(id);
    const QString result = file(id + resultSuffix);
    std::ignore = SharedFiles::publish(result, result + writingSuffix, encodeResult(outcome));
}

void SpoolFolder::discard(const QString& id) const {
    SharedFiles::remove(file(id + claimedSuffix));
    SharedFiles::remove(file(id + sendingSuffix));
}

}
