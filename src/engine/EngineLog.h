/// The engine's lines in the structured log. Support finds them by their module.
#pragma once

#include "core/Logger.h"

namespace corvane::EngineLog {

inline constexpr char module[] = "PrintEngine";

inline void info(const QString& message) {
    Logger::info(module, message);
}

inline void warn(const QString& message) {
    Logger::warn(module, message);
}

}
