/// What all of the benchmark's measurements use. A measurement that cannot be made throws.
#pragma once

#include "core/Time.h"

#include <QString>

#include <functional>

namespace corvane::benchmark {

/// The median of what `run` gives, after one run that warms the caches.
[[nodiscard]] Duration median(int runs, const std::function<Duration()>& run);

/// For at most a minute.
void waitUntil(const QString& what, const std::function<bool()>& condition);

void require(bool holds, const QString& what);

/// "12.5 ms"
[[nodiscard]] QString asMilliseconds(Duration duration);

/// Prints one line of the table of results. It sets no goal beside it: what a figure should be depends on the machine.
void report(const QString& subject, const QString& result);

}
