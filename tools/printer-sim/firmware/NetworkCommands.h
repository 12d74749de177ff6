/// The WIFI, NET and DIGNOSTIC commands.
#pragma once

#include "printer-sim/PrinterState.h"
#include "printer-sim/firmware/Line.h"

namespace corvane::sim {

/// The reply, which may be empty; nothing when `line` is no such command.
[[nodiscard]] std::optional<QByteArray> runNetworkCommand(const Line& line, const Identity& identity,
                                                          PrinterState& state);

}
