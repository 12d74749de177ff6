/*
 * Wraps file calls so that a failure comes back as false or an empty optional. The writing
 * functions share `writeAll`, and those that may create a file also share `openInFolder`, which
 * makes a missing folder.
 */
#include "core/Files.h"

#include "core/Text.h"
#include "core/UniqueFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>

namespace corvane::Files {

namespace {

// The folder is made only after an open has failed for want of it. The second open decides the
// outcome, so the result of `mkpath` is not needed.
UniqueFd openInFolder(const QString& path, int flags, mode_t mode) {
    const auto open = [&] { return UniqueFd(::open(QFile::encodeName(path), flags | O_CLOEXEC, mode)); };
    if (UniqueFd file = open(); file || errno != ENOENT)
        return file;
    QDir().mkpath(QFileInfo(path).path());
    return open();
}

}

std::optional<QByteArray> read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray content = file.readAll();
    // `readAll` returns what it got before an error, so this check keeps a partial read from
    // passing for the whole file.
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return content;
}

bool writeAtomically(const QString& path, const QByteArray& content, mode_t mode) {
    // The temporary file lies beside the target because a rename is atomic only within one file
    // system. The random part and `O_EXCL` keep two writers off each other's file.
    const QString aside = path + "." + randomUUID().left(8) + ".tmp";
    const UniqueFd file = openInFolder(aside, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (!file)
        return false;
    // Syncing before the rename keeps a crash from leaving the final name on content that never
    // reached the disk.
    if (writeAll(file.get(), content) && ::fsync(file.get()) == 0 &&
        std::rename(QFile::encodeName(aside), QFile::encodeName(path)) == 0)
        return true;
    QFile::remove(aside);
    return false;
}

bool overwriteInPlace(const QString& path, QByteArrayView content, char filler) {
    const UniqueFd file(::open(QFile::encodeName(path), O_WRONLY | O_CLOEXEC));
    struct stat status {};
    // Checked before anything is written. In a 10-byte file, 7 bytes of content get 3 fillers,
    // while 11 bytes are refused.
    if (!file || ::fstat(file.get(), &status) != 0 || content.size() > status.st_size)
        return false;
    QByteArray whole = content.toByteArray();
    whole.append(qsizetype(status.st_size) - content.size(), filler);
    return writeAll(file.get(), whole) && ::fdatasync(file.get()) == 0;
}

bool append(const QString& path, const QByteArray& content) {
    const UniqueFd file = openInFolder(path, O_WRONLY | O_CREAT | O_APPEND, 0644);
    return file && writeAll(file.get(), content);
}

std::optional<WallTime> modificationTime(const QString& path) {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), error);
    if (error)
        return std::nullopt;
    return std::chrono::time_point_cast<WallTime::duration>(std::chrono::file_clock::to_sys(time));
}

bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains(u'/') && !hasControlCharacter(name);
}

bool writeAll(int fd, QByteArrayView content) {
    while (!content.isEmpty()) {
        // A write may take only part of the content; the rest goes out in the next round.
        const ssize_t written = ::write(fd, content.data(), std::size_t(content.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content = content.sliced(written);
    }
    return true;
}

}
