/// The command hub's running commentary. It goes to the structured log at DEBUG, where secrets are scrubbed.
#pragma once

#include "core/Compose.h"
#include "core/Logger.h"

namespace corvane {

inline void hubDiagnostic(const QString& line) {
    Logger::debug("PrinterManager", line);
}

}
