/// The installer's log. A message goes to the on-screen list, `installer.log`, standard output and the structured
/// log, everywhere with its secrets masked. Usable from any thread.
#pragma once

#include "core/Clock.h"
#include "core/LogFile.h"
#include "core/LogLine.h"

#include <optional>

namespace corvane {

class InstallerState;

class InstallerLog {
public:
    static constexpr char fileName[] = "installer.log";

    InstallerLog(const Clock& clock, InstallerState& state);

    /// Without a level, the message's words decide.
    void log(const QString& message, std::optional<LogLevel> level = {}, const LogMeta& meta = {});

    [[nodiscard]] static LogLevel logLevel(const QString& message);

private:
    const Clock& m_clock;
    InstallerState& m_state;
    LogFile m_file;
};

}
