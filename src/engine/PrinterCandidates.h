/// Where printers may be found, by the registry and by what the engine remembers. The registry drops a printer with
/// its queue and can be empty for a while, so the engine's memory fills its gaps; but it never overrules it. Pure.
#pragma once

#include "link/KnownPrinters.h"
#include "link/LookupSnapshot.h"

namespace corvane::PrinterCandidates {

/// A remembered address is left out once the registry gives the printer's interface another or none, or the address
/// to another printer: after a new DHCP lease it would send labels to the wrong desk. Discovery takes the address
/// from a printer that it has seen leave it, also when the newcomer there has no queue yet.
[[nodiscard]] QList<KnownNetwork> network(const QList<LookupRecord>& registry, const QList<KnownNetwork>& remembered);

/// One for each printer. A Bluetooth address that was read over another connection counts too: the printer has to be
/// served before its Bluetooth queue can be made.
[[nodiscard]] QList<KnownBluetooth> bluetooth(const QList<LookupRecord>& registry,
                                              const QList<KnownBluetooth>& remembered);

}
