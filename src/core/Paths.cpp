#include "core/Paths.h"

#include "core/Compose.h"

#include <QCoreApplication>
#include <QDir>

namespace corvane {

namespace {

QString folderFrom(const char* variable, const QString& fallback) {
    const QString value = qEnvironmentVariable(variable);
    return QDir::isAbsolutePath(value) ? value : fallback;
}

}

Paths Paths::fromEnvironment() {
    const QString home = QDir::homePath();
    const QString shared = folderFrom("CORVANE_SHARED_DIR", "/var/lib/corvane");
    const QString config = folderFrom("XDG_CONFIG_HOME", home + "/.config");
    return {
        .support = folderFrom("XDG_DATA_HOME", home + "/.local/share") + "/Tessaro",
        .logs = folderFrom("XDG_STATE_HOME", home + "/.local/state") + "/VelmoraInstaller",
        .locks = shared + "/VelmoraLocks",
        .spool = shared + "/VelmoraBLE",
        .userDefaults = config + "/corvane/defaults.conf",
        .configuration = {"/etc/corvane/corvane.conf", config + "/corvane/corvane.conf"},
    };
}

bool TestEnvironment::isRunningTests() {
    static const bool isRunning = qEnvironmentVariableIsSet("XCTestConfigurationFilePath") ||
                                  qEnvironmentVariableIsSet("XCTestSessionIdentifier");
    return isRunning;
}

QString TestEnvironment::folder() {
    return compose("{}/velmora-tests-{}", QDir::tempPath(), QCoreApplication::applicationPid());
}

}
