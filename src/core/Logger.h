/// The process's structured log, `structured.log`. Callable from any thread; a call never waits and never fails.
/// Secrets are scrubbed from every record before it is written or published.
#pragma once

#include "core/LogLine.h"

#include <functional>
#include <memory>

namespace corvane::Logger {

inline constexpr char fileName[] = "structured.log";

struct Details {
    std::optional<int> code;
    LogMeta meta;
};

void log(LogLevel level, std::optional<LogCategory> category, const QString& module, const QString& message,
         Details details = {});

// These four log with the category `app`.
void debug(const QString& module, const QString& message, Details details = {});
void info(const QString& module, const QString& message, Details details = {});
void warn(const QString& module, const QString& message, Details details = {});
void error(const QString& module, const QString& message, Details details = {});

/// An INFO record that is marked for the support agent's transcript.
void milestone(LogCategory category, const QString& module, const QString& message, Details details = {});

/// Records below this level are dropped. INFO unless support changes it.
[[nodiscard]] LogLevel minimumLevel();
void setMinimumLevel(LogLevel level);

/// Once the last copy is gone, its subscriber is not running and will not be called again.
using Subscription = std::shared_ptr<void>;

/// Calls `subscriber` with each later record, in order, on the log's own thread, after it has been written.
[[nodiscard]] Subscription subscribe(std::function<void(const LogLine&)> subscriber);

/// Blocks until everything logged so far, to any of the logs, is written and published.
void flush();

}
