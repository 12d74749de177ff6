#include "core/Paths.h"

#include "core/Compose.h"

#include <QCoreApplication>
#include <QDir>

namespace corvane {

namespace {

struct Roots {
    Roots(const QString& home, QString sharedFolder)
        : data(home + "/.local/share"),
          state(home + "/.local/state"),
          config(home + "/.config"),
          shared(std::move(sharedFolder)) {}

    QString data;
    QString state;
    QString config;
    QString shared;
};

Paths under(const Roots& roots) {
    return {
        .support = roots.data + "/Tessaro",
        .logs = roots.state + "/VelmoraInstaller",
        .locks = roots.shared + "/VelmoraLocks",
        .spool = roots.shared + "/VelmoraBLE",
        .userDefaults = roots.config + "/corvane/defaults.conf",
        .userConfiguration = roots.config + "/corvane/corvane.conf",
    };
}

void overrideFrom(const char* variable, QString& folder) {
    if (const QString value = qEnvironmentVariable(variable); QDir::isAbsolutePath(value))
        folder = value;
}

}

Paths Paths::fromEnvironment() {
    Roots roots(QDir::homePath(), "/var/lib/corvane");
    overrideFrom("XDG_DATA_HOME", roots.data);
    overrideFrom("XDG_STATE_HOME", roots.state);
    overrideFrom("XDG_CONFIG_HOME", roots.config);
    overrideFrom("CORVANE_SHARED_DIR", roots.shared);
    return under(roots);
}

Paths Paths::of(const QString& home, const QString& shared) {
    return under(Roots(home, shared));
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
