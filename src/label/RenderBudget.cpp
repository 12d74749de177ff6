/*
 * Words the messages for a job that went over its budget, with the limits taken from the budget
 * itself. Both time limits share one sentence, so the text does not tell which was passed.
 */
#include "label/RenderBudget.h"

#include "core/Compose.h"
#include "core/Text.h"

namespace corvane {

namespace {

QString tookLongerThan(Duration duration) {
    return compose("The document was stopped: preparing it for printing took longer than {} s.",
                   wholeSeconds(duration));
}

}

QString RenderBudget::timeExceeded() const {
    return tookLongerThan(time);
}

QString RenderBudget::clockTimeExceeded() const {
    return tookLongerThan(clockTime);
}

QString RenderBudget::memoryExceeded() const {
    // Megabytes are decimal: the default of 1'000'000'000 bytes reads as 1000 MB.
    return compose("The document was stopped: preparing it for printing needed more than {} MB of memory.",
                   trimmedDecimals(static_cast<double>(memoryBytes) / 1e6, 0));
}

}
