#include "core/LogFile.h"

#include "core/Files.h"
#include "core/Paths.h"
#include "core/UniqueFd.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>

namespace corvane {

namespace {

constexpr int writesBetweenChecks = 200;
constexpr Duration timeBetweenChecks = 10s;

struct Folder {
    std::mutex mutex;
    QString path = Paths::fromEnvironment().logs;
};

// The logs are never destroyed: workers may still log while the process ends.
Folder& logFolder() {
    static auto* folder = new Folder;
    return *folder;
}

}

QString LogFolder::file(const QString& name) {
    const std::scoped_lock lock(logFolder().mutex);
    return logFolder().path + u'/' + name;
}

void LogFolder::set(const QString& folder) {
    writer().drain();
    const std::scoped_lock lock(logFolder().mutex);
    logFolder().path = folder;
}

SerialQueue& LogFolder::writer() {
    static auto* queue = new SerialQueue;
    return *queue;
}

QString LogFile::path() const {
    return QDir::isAbsolutePath(m_name) ? m_name : LogFolder::file(m_name);
}

void LogFile::append(const QString& text) {
    if (text.isEmpty())
        return;
    const QString file = path();
    if (isSizeCheckDue())
        rotateIfNeeded(file, m_maxBytes);
    Files::append(file, text.toUtf8());
}

bool LogFile::isSizeCheckDue() {
    const std::scoped_lock lock(m_mutex);
    const SteadyTime now = std::chrono::steady_clock::now();
    if (++m_writesSinceCheck < writesBetweenChecks && m_lastCheck && now - *m_lastCheck < timeBetweenChecks)
        return false;
    m_writesSinceCheck = 0;
    m_lastCheck = now;
    return true;
}

bool LogFile::rotateIfNeeded(const QString& path, qint64 maxBytes) {
    const auto isTooLarge = [&] { return QFileInfo(path).size() > maxBytes; };
    if (!isTooLarge())
        return false;
    const UniqueFd lock(::open(QFile::encodeName(path + ".rotate.lock"), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    // Asked again under the lock: another process may have rotated the file in between.
    return lock && ::flock(lock.get(), LOCK_EX | LOCK_NB) == 0 && isTooLarge() &&
           std::rename(QFile::encodeName(path), QFile::encodeName(path + ".1")) == 0;
}

}
