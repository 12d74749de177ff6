/*
 * Converts between the code's nanosecond durations and wall-clock points and the plain numbers, Qt
 * dates and ISO 8601 texts used outside it. Whatever arrives as seconds goes through
 * `fromSeconds`, parsed dates included, so its limits hold for those too.
 */
#include "core/Time.h"

#include <algorithm>
#include <cmath>

namespace corvane {

using std::chrono::duration_cast;

double toSeconds(Duration duration) {
    return std::chrono::duration<double>(duration).count();
}

// The cast cuts towards zero: 1999 ms give 1 and -1999 ms give -1.
qint64 wholeSeconds(Duration duration) {
    return duration_cast<std::chrono::seconds>(duration).count();
}

qint64 wholeMilliseconds(Duration duration) {
    return duration_cast<std::chrono::milliseconds>(duration).count();
}

Duration fromSeconds(double seconds) {
    // 4.6e9 s are 4.6e18 ns, just under half of the 9.22e18 that a signed 64-bit count holds, so
    // even the difference of the two extremes fits.
    constexpr double limit = 4.6e9;
    // `std::clamp` would let NaN through, since comparisons with it are false.
    if (std::isnan(seconds))
        return {};
    return std::chrono::round<std::chrono::microseconds>(
        std::chrono::duration<double>(std::clamp(seconds, -limit, limit)));
}

double toUnixSeconds(WallTime time) {
    return toSeconds(time.time_since_epoch());
}

WallTime fromUnixSeconds(double seconds) {
    return WallTime(duration_cast<WallTime::duration>(fromSeconds(seconds)));
}

QDateTime toDateTime(WallTime time) {
    return QDateTime::fromMSecsSinceEpoch(wholeMilliseconds(time.time_since_epoch()));
}

QDateTime toUtcDateTime(WallTime time) {
    return QDateTime::fromMSecsSinceEpoch(wholeMilliseconds(time.time_since_epoch()), Qt::UTC);
}

QString iso8601(WallTime time) {
    return toUtcDateTime(time).toString(Qt::ISODate);
}

QString iso8601WithFraction(WallTime time) {
    return toUtcDateTime(time).toString(Qt::ISODateWithMs);
}

std::optional<WallTime> parseIso8601(const QString& text) {
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return fromUnixSeconds(double(time.toMSecsSinceEpoch()) / 1000);
}

}
