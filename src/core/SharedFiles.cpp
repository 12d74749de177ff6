/*
 * Creates, reads, stamps and locks files in folders where others can place entries. Files are
 * opened either by openExisting, which accepts only a regular file, or by createNew, which accepts
 * only an unused name. New content and new stamps are prepared under a second name and renamed
 * over the first, so a reader finds the old file or the complete new one.
 */
#include "core/SharedFiles.h"

#include "core/Files.h"
#include "core/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace corvane::SharedFiles {

namespace {

constexpr mode_t openToAll = 0666;

bool isRegular(const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path), &status) == 0 && S_ISREG(status.st_mode);
}

UniqueFd openExisting(const QString& path) {
    // O_NONBLOCK, or opening a planted pipe would never return.
    UniqueFd file(::open(QFile::encodeName(path), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // Checks the open descriptor and not the name, which could be pointed at something else
    // between a check and the opening.
    struct stat status {};
    if (!file || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return file;
}

UniqueFd createNew(const QString& path) {
    UniqueFd file(::open(QFile::encodeName(path), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, openToAll));
    if (file)
        ::fchmod(file.get(), openToAll); // Whatever the umask.
    return file;
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool setTime(const UniqueFd& file, WallTime time) {
    const Duration sinceEpoch = time.time_since_epoch();
    // The remainder's count goes straight into tv_nsec, so Duration has to count nanoseconds: 1.5
    // s leaves 500,000,000.
    const timespec moment{.tv_sec = wholeSeconds(sinceEpoch), .tv_nsec = (sinceEpoch % 1s).count()};
    const timespec times[] = {moment, moment};
    return ::futimens(file.get(), times) == 0;
}

bool moveIntoPlace(const QString& aside, const QString& path, bool isComplete) {
    // An incomplete file is never renamed, and either failure removes it.
    if (isComplete && rename(aside, path))
        return true;
    remove(aside);
    return false;
}

}

bool ensureFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return true;
    QDir().mkpath(QFileInfo(folder).path());
    // Another process may make the folder first; that counts as success, and its mode is left
    // alone. The chmod undoes what the umask took from a folder made here.
    if (::mkdir(QFile::encodeName(folder), 0777) != 0)
        return errno == EEXIST && QFileInfo(folder).isDir();
    return ::chmod(QFile::encodeName(folder), 0777) == 0;
}

UniqueFd openOrCreate(const QString& path) {
    // Creating comes first, so a file that another process makes at the same moment is simply
    // opened. The descriptor is write-only for a new file and read-only for an existing one; flock
    // accepts both.
    if (UniqueFd file = createNew(path))
        return file;
    return openExisting(path);
}

std::optional<QByteArray> read(const QString& path) {
    const UniqueFd descriptor = openExisting(path);
    QFile file;
    // QFile does not close a descriptor handed to it this way, so `descriptor` keeps ownership and
    // must outlive it.
    if (!descriptor || !file.open(descriptor.get(), QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return content;
}

BoundedRead read(const QString& path, qint64 maxBytes) {
    const UniqueFd descriptor = openExisting(path);
    struct stat status {};
    QFile file;
    if (!descriptor || ::fstat(descriptor.get(), &status) != 0)
        return {};
    if (status.st_size > maxBytes)
        return {.isTooLarge = true};
    if (!file.open(descriptor.get(), QIODevice::ReadOnly))
        return {};
    // It may have grown since.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFile::NoError)
        return {};
    // With a limit of 100, up to 101 bytes are requested, and receiving the last one shows that
    // the file has outgrown the limit.
    if (content.size() > maxBytes)
        return {.isTooLarge = true};
    return {.content = std::move(content)};
}

bool publish(const QString& path, const QString& aside, const QByteArray& content) {
    // createNew refuses a name in use, so a leftover has to go first.
    remove(aside);
    const UniqueFd file = createNew(aside);
    return file && moveIntoPlace(aside, path, Files::writeAll(file.get(), content));
}

bool stamp(const QString& path, WallTime time) {
    // Only its owner may set a file's time, so a new file takes the old one's place.
    const QString aside = path + "." + randomUUID().left(8);
    const UniqueFd file = createNew(aside);
    return file && moveIntoPlace(aside, path, setTime(file, time));
}

bool touch(const QString& path, WallTime time) {
    const UniqueFd file = openExisting(path);
    // Setting a chosen time takes ownership of the file, while a null time, meaning now, needs
    // only write permission.
    return file && (setTime(file, time) || ::futimens(file.get(), nullptr) == 0);
}

ExclusiveLock lockExisting(const QString& path) {
    UniqueFd file = openExisting(path);
    if (!file)
        return {};
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
        return {.isHeldElsewhere = errno == EWOULDBLOCK};
    // The name may have changed hands between the open and the lock. If the last holder removed
    // the file in that gap, the lock is on a file without a name; lstat then fails or finds
    // another inode, and returning closes the descriptor and drops the lock.
    struct stat locked {};
    struct stat named {};
    if (::fstat(file.get(), &locked) != 0 || ::lstat(QFile::encodeName(path), &named) != 0 ||
        !isSameFile(locked, named))
        return {};
    return {.file = std::move(file)};
}

std::optional<WallTime> modificationTime(const QString& path) {
    return isRegular(path) ? Files::modificationTime(path) : std::nullopt;
}

bool rename(const QString& from, const QString& to) {
    return isRegular(from) && std::rename(QFile::encodeName(from), QFile::encodeName(to)) == 0;
}

bool remove(const QString& path) {
    return ::unlink(QFile::encodeName(path)) == 0;
}

QStringList list(const QString& folder, const QString& suffix) {
    // Without QDir::Hidden, names that begin with a dot would be left out.
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Unsorted);
    names.removeIf([&](const QString& name) { return !name.endsWith(suffix); });
    names.sort();
    return names;
}

}
