/// Whole-file operations in the user's own folders. For the world-writable ones see `SharedFiles`.
#pragma once

#include "core/Time.h"

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace corvane::Files {

[[nodiscard]] std::optional<QByteArray> read(const QString& path);

/// Replaces the file in one step, making its folder if need be: a reader sees the old content or the new.
[[nodiscard]] bool writeAtomically(const QString& path, const QByteArray& content, mode_t mode = 0644);

/// Writes over the file in place, in the room that it has, filling the rest with `filler`: for a small status file
/// on a disk too full for a new one. Not atomic: a reader may see it half written. Fails on content longer than
/// the file, leaving it as it was.
[[nodiscard]] bool overwriteInPlace(const QString& path, QByteArrayView content, char filler);

/// Appends in one write, so that the lines of several processes do not interleave.
bool append(const QString& path, const QByteArray& content);

[[nodiscard]] std::optional<WallTime> modificationTime(const QString& path);

/// Whether a name from outside, used as a file name, stays inside its folder.
[[nodiscard]] bool isPlainFileName(const QString& name);

/// Writes all of `content` to a blocking descriptor.
[[nodiscard]] bool writeAll(int fd, QByteArrayView content);

}
