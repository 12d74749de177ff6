/*
 * Times repeated runs, polls for conditions, and turns an expectation that fails into an
 * exception, so that a measurement either yields a figure or stops.
 */
#include "benchmark/Measuring.h"

#include "core/Clock.h"
#include "core/Text.h"

#include <algorithm>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace corvane::benchmark {

Duration median(int runs, const std::function<Duration()>& run) {
    run();
    std::vector<Duration> durations(runs);
    std::ranges::generate(durations, run);
    std::ranges::sort(durations);
    // For 5 runs this is index 2, the third shortest. `runs` must be at least 1.
    return durations[runs / 2];
}

void waitUntil(const QString& what, const std::function<bool()>& condition) {
    SystemClock clock;
    // The condition is asked before the deadline, so one that already holds costs no sleep.
    for (const Deadline deadline(clock, 60s); !condition(); clock.sleepFor(10ms))
        require(!deadline.hasPassed(), what);
}

void require(bool holds, const QString& what) {
    if (!holds)
        throw std::runtime_error("expected that " + what.toStdString());
}

QString asMilliseconds(Duration duration) {
    return fixedDecimals(toSeconds(duration) * 1000, 1) + " ms";
}

void report(const QString& subject, const QString& result) {
    std::cout << (subject.leftJustified(36) + result).toStdString() << std::endl;
}

}
