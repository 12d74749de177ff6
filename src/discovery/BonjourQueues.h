/// The queues "Velmora-<model>-Bonjour": which printer each belongs to, and making and re-pointing them.
#pragma once

#include "discovery/BonjourPrinter.h"
#include "discovery/DiscoveryContext.h"
#include "queues/InstallerRecords.h"

namespace corvane::BonjourQueues {

/// Leaves a printer alone that has a working queue of any name, re-points the queue of one that has moved where the
/// device that announces it may be taken for it (`PrinterMoveCheck`), and makes a queue for a new one. One row for
/// each printer, in order. Blocks: for workers.
[[nodiscard]] QList<PrinterInstallResult> install(DiscoveryContext context, const QList<BonjourPrinter>& printers);

}
