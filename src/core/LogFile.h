/// A size-capped text file in the log folder. Several processes may append to it and rotate it, so it is opened anew
/// for every write. Usable from any thread; failures are silent, as there is nowhere left to report them.
#pragma once

#include "core/SerialQueue.h"
#include "core/Time.h"

#include <QString>

#include <mutex>

namespace corvane {

/// The folder of the process-wide logs: that of `Paths::fromEnvironment` unless it has been set.
namespace LogFolder {

[[nodiscard]] QString file(const QString& name);
void set(const QString& folder);

/// The one thread that writes the logs, so that no caller waits for the disk.
[[nodiscard]] SerialQueue& writer();

}

class LogFile {
public:
    /// `name` is relative to the log folder, or absolute.
    LogFile(QString name, qint64 maxBytes) : m_name(std::move(name)), m_maxBytes(maxBytes) {}

    [[nodiscard]] QString path() const;

    /// `text` brings its own line end and has had its secrets masked.
    void append(const QString& text);

    /// Moves a file that is larger than `maxBytes` to "<path>.1", unless another process is doing so.
    static bool rotateIfNeeded(const QString& path, qint64 maxBytes);

private:
    bool isSizeCheckDue();

    const QString m_name;
    const qint64 m_maxBytes;
    std::mutex m_mutex;
    int m_writesSinceCheck = 0;
    std::optional<SteadyTime> m_lastCheck;
};

}
