#include "label/RenderBudget.h"

#include "core/Compose.h"
#include "core/Text.h"

namespace corvane {

QString RenderBudget::timeExceeded() const {
    return compose("The document was stopped: preparing it for printing took longer than {} s.", wholeSeconds(time));
}

QString RenderBudget::memoryExceeded() const {
    return compose("The document was stopped: preparing it for printing needed more than {} MB of memory.",
                   trimmedDecimals(static_cast<double>(memoryBytes) / 1e6, 0));
}

}
