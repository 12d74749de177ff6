/// The answer to ALLCONFIG.
#pragma once

#include "printer-sim/PrinterState.h"

namespace corvane::sim {

[[nodiscard]] QByteArray configReport(const Identity& identity, const PrinterState& state);

}
