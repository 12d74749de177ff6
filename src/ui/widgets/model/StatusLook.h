/// How a printer's status is shown in the table, the status bar and the settings window. A queue that CUPS stopped
/// keeps the status Offline, which the registry stores, but shows as paused or stopped, with CUPS's reason and what
/// resumes it: its printer may be right there and answering. Pure; any thread.
#pragma once

#include "core/PrinterRecords.h"
#include "ui/widgets/model/Tone.h"

namespace corvane {

struct StatusLook {
    QString word; // "Online", "Paused", …: the cell's text.
    Tone tone = Tone::velmoraUnknown;
    const char* symbol = "circle.fill";
    QString detail; // Why, and what to do; empty for a queue that CUPS runs.
};

[[nodiscard]] StatusLook statusLook(const InstalledPrinter& printer);

}
