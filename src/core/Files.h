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

/// Appends in one write, so that the lines of several processes do not interleave.
bool append(const QString& path, const QByteArray& content);

[[nodiscard]] std::optional<WallTime> modificationTime(const QString& path);

/// Whether a name from outside, used as a file name, stays inside its folder.
[[nodiscard]] bool isPlainFileName(const QString& name);

/// Writes all of `content` to a blocking descriptor.
[[nodiscard]] bool writeAll(int fd, QByteArrayView content);

}
