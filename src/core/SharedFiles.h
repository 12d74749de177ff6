/// File operations in the folders that every user may write (locks, markers, the Bluetooth spool).
///
/// Anyone can plant a link or a pipe there under a name that we are about to use, and the CUPS backend works there
/// as root. So nothing here follows a link, and only regular files are touched.
#pragma once

#include "core/Time.h"
#include "core/UniqueFd.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvane::SharedFiles {

/// Makes the folder, open to all, when it is missing.
bool ensureFolder(const QString& folder);

/// Opens the file for locking, creating it, open to all, when it is missing. Its content is never changed.
[[nodiscard]] UniqueFd openOrCreate(const QString& path);

[[nodiscard]] std::optional<QByteArray> read(const QString& path);

struct BoundedRead {
    std::optional<QByteArray> content; // Nothing when unreadable or too large.
    bool isTooLarge = false;
};

/// Reads no more than `maxBytes` into memory: a larger file is only found to be too large.
[[nodiscard]] BoundedRead read(const QString& path, qint64 maxBytes);

/// Writes a new file, open to all, under the name `aside` and renames it to `path`.
[[nodiscard]] bool publish(const QString& path, const QString& aside, const QByteArray& content);

/// Leaves an empty marker whose modification time is `time`, whoever owned the one before.
bool stamp(const QString& path, WallTime time);

/// Sets the modification time of a file that exists: to `time`, or, as far as another user's file allows, to the
/// present.
bool touch(const QString& path, WallTime time);

/// A lock that one open file holds on a file, shutting out every other.
struct ExclusiveLock {
    UniqueFd file; // Holds the lock until it is closed.
    bool isHeldElsewhere = false;
};

/// Locks the regular file that `path` names, without waiting and without creating it. A file that loses its name
/// before the lock is taken, as one that its last holder renamed or removed, stays unlocked.
[[nodiscard]] ExclusiveLock lockExisting(const QString& path);

/// Nothing when the name is missing or is not a regular file.
[[nodiscard]] std::optional<WallTime> modificationTime(const QString& path);

/// Of several processes that rename one file, exactly one succeeds.
[[nodiscard]] bool rename(const QString& from, const QString& to);

bool remove(const QString& path);

/// The names of the regular files that end in `suffix`, sorted.
[[nodiscard]] QStringList list(const QString& folder, const QString& suffix);

}
