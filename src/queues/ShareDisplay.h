/// How the list of installed printers shows one that another computer shares. Pure rules.
#pragma once

#include "core/PrinterRecords.h"
#include "registry/PrinterLookupEntry.h"
#include "share/ShareSeenStore.h"

namespace corvane {

class SharedEngines;

/// From the queue's description: without its serial, and ending in "(Share)".
[[nodiscard]] QString sharedDisplayName(const QString& description);

/// Fills the subtitle and the printer's own address and MAC, and marks a share that does not answer as offline.
/// Leaves any printer alone that is not behind another computer's engine.
void applyShareDisplay(InstalledPrinter& printer, const SharedEngines& engines, const SharesSeen& seen,
                       const RegistryEntries& registry);

}
