/// The time types of the code base and their text forms. The current time comes from a `Clock`.
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>
#include <optional>

namespace corvane {

using namespace std::chrono_literals;

using Duration = std::chrono::nanoseconds;
using WallTime = std::chrono::system_clock::time_point;   // For what is stored, shown or shared between processes.
using SteadyTime = std::chrono::steady_clock::time_point; // For time-outs.

[[nodiscard]] double toSeconds(Duration duration);
[[nodiscard]] qint64 wholeSeconds(Duration duration);
[[nodiscard]] qint64 wholeMilliseconds(Duration duration);

/// Limited to 146 years either way, so that a number from a file or a peer overflows neither this conversion nor a
/// later difference of two times. Not-a-number gives zero.
[[nodiscard]] Duration fromSeconds(double seconds);

[[nodiscard]] double toUnixSeconds(WallTime time);
[[nodiscard]] WallTime fromUnixSeconds(double seconds);

/// In the user's time zone.
[[nodiscard]] QDateTime toDateTime(WallTime time);

/// In UTC. Unlike the user's time zone, this never reads the zone's rules, which the C library keeps for the whole
/// process, so any thread may call it at any time.
[[nodiscard]] QDateTime toUtcDateTime(WallTime time);

/// "2026-03-01T09:30:00Z"
[[nodiscard]] QString iso8601(WallTime time);

/// "2026-03-01T09:30:00.250Z"
[[nodiscard]] QString iso8601WithFraction(WallTime time);

[[nodiscard]] std::optional<WallTime> parseIso8601(const QString& text);

}
