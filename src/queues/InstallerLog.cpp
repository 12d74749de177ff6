/*
 * Turns one message into a timestamped entry and hands it to each destination in turn: standard
 * output, the log file, the on-screen list in `InstallerState` and the structured log. The first
 * three share one masked text and one time. A caller that gives no level has it picked from the
 * message's words.
 */
#include "queues/InstallerLog.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Paths.h"
#include "core/Secrets.h"
#include "queues/InstallerState.h"

#include <algorithm>

#include <unistd.h>

namespace corvane {

namespace {

constexpr qint64 maxFileBytes = 50'000'000;

constexpr const char* errorWords[] = {"fail", "error", "denied", "rejected"};
constexpr const char* warningWords[] = {"warn", "timeout", "timed out", "skipping", "retry", "missing"};

QString logLocation() {
    const QString name = InstallerLog::fileName;
    return TestEnvironment::isRunningTests() ? TestEnvironment::folder() + u'/' + name : name;
}

}

InstallerLog::InstallerLog(const Clock& clock, InstallerState& state)
    : m_clock(clock), m_state(state), m_file(logLocation(), maxFileBytes) {}

void InstallerLog::log(const QString& message, std::optional<LogLevel> level, const LogMeta& meta) {
    LogEntry entry{.timestamp = m_clock.now(), .message = Secrets::scrub(message)};
    // Composed before the entry is moved into the state below.
    const QString line = compose("[{}] {}\n", entry.formattedTime(), entry.message);
    // A failed write is ignored, so the other destinations still get the message.
    std::ignore = Files::writeAll(STDOUT_FILENO, line.toUtf8());
    m_file.append(line);
    m_state.appendLogEntry(std::move(entry));
    Logger::log(level.value_or(logLevel(message)), LogCategory::app, "Installer", message, {.meta = meta});
}

// Matches parts of words in any case, errors first: "Retry failed" holds both "retry" and "fail"
// and becomes an error. With no match it is info.
LogLevel InstallerLog::logLevel(const QString& message) {
    const auto occurs = [&](const char* word) { return message.contains(word, Qt::CaseInsensitive); };
    if (std::ranges::any_of(errorWords, occurs))
        return LogLevel::error;
    return std::ranges::any_of(warningWords, occurs) ? LogLevel::warn : LogLevel::info;
}

}
