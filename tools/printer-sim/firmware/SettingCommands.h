/// The TSPL commands that change a setting.
#pragma once

#include "printer-sim/PrinterState.h"
#include "printer-sim/firmware/Line.h"

namespace corvane::sim {

/// False, with `settings` untouched, unless `line` is a setting command with sound parameters.
[[nodiscard]] bool applySetting(const Line& line, int dpi, Settings& settings);

}
