/// Where Corvane keeps its files. The three kinds of process meet through these folders.
#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

struct Paths {
    QString support; // The user's state files.
    QString logs;
    QString locks; // Shared by all users: see `SharedFiles`.
    QString spool; // Likewise: Bluetooth jobs.
    QString userDefaults;
    QString userConfiguration; // Overrides the system-wide one key by key.

    /// By the XDG variables, and `CORVANE_SHARED_DIR` for the two shared folders.
    [[nodiscard]] static Paths fromEnvironment();

    /// The usual places under that home folder and that shared folder.
    [[nodiscard]] static Paths of(const QString& home, const QString& shared);

    [[nodiscard]] QString supportFile(const QString& name) const { return support + u'/' + name; }
    [[nodiscard]] QString logFile(const QString& name) const { return logs + u'/' + name; }
};

namespace TestEnvironment {

/// Whether a test runner started this process. It then keeps away from the user's queues, registry and logs.
[[nodiscard]] bool isRunningTests();

/// Where such a process keeps its registry and its installer log.
[[nodiscard]] QString folder();

}

}
