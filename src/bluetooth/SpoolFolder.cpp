#include "bluetooth/SpoolFolder.h"

#include "core/SharedFiles.h"
#include "core/UniqueFd.h"
#include "link/BLESpoolJob.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane {

using namespace BLESpoolFiles;

namespace {

constexpr Duration heartbeatLife = 5s;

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
    QStringList ids = SharedFiles::list(m_path, waitingSuffix);
    for (QString& id : ids)
        id.chop(qstrlen(waitingSuffix));
    return ids;
}

bool SpoolFolder::hasClaimedJob() const {
    return !SharedFiles::list(m_path, claimedSuffix).isEmpty();
}

std::optional<WallTime> SpoolFolder::jobStartDate(const QString& id) const {
    const auto whileWaiting = SharedFiles::modificationTime(file(id + waitingSuffix));
    return whileWaiting ? whileWaiting : SharedFiles::modificationTime(file(id + claimedSuffix));
}

bool SpoolFolder::claim(const QString& id) const {
    return SharedFiles::rename(file(id + waitingSuffix), file(id + claimedSuffix));
}

QByteArray SpoolFolder::read(const QString& id) const {
    return SharedFiles::read(file(id + claimedSuffix)).value_or(QByteArray());
}

void SpoolFolder::answer(const QString& id, const Outcome& outcome) const {
    const QString result = file(id + resultSuffix);
    std::ignore = SharedFiles::publish(result, result + writingSuffix, encodeResult(outcome));
    discard(id);
}

void SpoolFolder::discard(const QString& id) const {
    SharedFiles::remove(file(id + claimedSuffix));
}

}
