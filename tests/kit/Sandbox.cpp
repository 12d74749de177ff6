/*
 * Gives each test a folder of its own and points the process-wide log at it for as long as the
 * sandbox lives. The helpers for files report a failure to GoogleTest and let the test go on. The
 * log's folder and level are shared by the whole process, so the destructor sets both back.
 */
#include "kit/Sandbox.h"

#include "core/Files.h"
#include "core/LogFile.h"

#include <QFile>

#include <filesystem>

namespace corvane::test {

void writeFile(const QString& path, const QByteArray& content) {
    EXPECT_TRUE(Files::writeAtomically(path, content)) << path;
}

QByteArray readFile(const QString& path) {
    const auto content = Files::read(path);
    EXPECT_TRUE(content) << path;
    return content.value_or(QByteArray());
}

bool setModificationTime(const QString& path, WallTime time) {
    std::error_code error;
    // The file clock has an epoch of its own, hence the conversion. With `error` passed in, a
    // failure is reported rather than thrown.
    std::filesystem::last_write_time(QFile::encodeName(path).toStdString(), std::chrono::file_clock::from_sys(time),
                                     error);
    EXPECT_FALSE(error) << path;
    return !error;
}

Sandbox::Sandbox()
    : paths{.support = file("support"),
            .logs = file("logs"),
            .locks = file("locks"),
            .spool = file("spool"),
            .userDefaults = file("defaults.conf")},
      defaults(paths.userDefaults) {
    LogFolder::set(paths.logs);
}

Sandbox::~Sandbox() {
    // Runs before the members go, so the log has left the folder by the time it is removed.
    LogFolder::set(Paths::fromEnvironment().logs);
    Logger::setMinimumLevel(LogLevel::info);
}

QString Sandbox::logText(const QString& name) const {
    Logger::flush();
    return QString::fromUtf8(Files::read(paths.logFile(name)).value_or(QByteArray()));
}

}
