/*
 * Forwards lines to one replaceable sink; while none is set, a line is dropped without being
 * scrubbed.
 */
#include "bluetooth/DiagnosticHook.h"

#include "core/Logger.h"
#include "core/Secrets.h"

#include <utility>

namespace corvane {

DiagnosticHook::Sink DiagnosticHook::toStructuredLog(const QString& module) {
    // Captures the module name by value, since the sink may outlive the caller's string.
    return [module](const QString& line) { Logger::info(module, line); };
}

DiagnosticHook::Sink DiagnosticHook::exchange(Sink sink) {
    return std::exchange(m_sink, std::move(sink));
}

void DiagnosticHook::operator()(const QString& line) const {
    if (m_sink)
        m_sink(Secrets::scrub(line));
}

}
