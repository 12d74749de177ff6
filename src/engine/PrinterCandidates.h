/// Where printers may be found, by the registry and by what the engine remembers. The registry drops a printer with
/// its queue and can be empty for a while, so the engine's memory fills its gaps; but it never overrules it. Only
/// what the engine has itself seen of a printer since the registry last spoke of it does. Pure.
#pragma once

#include "core/Time.h"
#include "link/KnownPrinters.h"
#include "link/LookupSnapshot.h"

namespace corvane::PrinterCandidates {

/// Where the engine's own search found one of a printer's interfaces.
struct Sighting {
    KnownNetwork printer;
    WallTime seenAt;
    // Found by one of the printer's MACs. One found by its serial alone does not take the place of the registry's
    // address: that is asked first, and wins once it answers.
    bool isByMAC = true;

    bool operator==(const Sighting&) const = default;
};

/// Whether the registry has not caught up with the sighting: no row of it, for that printer's interface or for that
/// address, was written at the sighting's second or after.
[[nodiscard]] bool stands(const Sighting& sighting, const QList<LookupRecord>& registry);

/// A remembered address is left out once the registry gives the printer's interface another or none, or the address
/// to another printer: after a new DHCP lease it would send labels to the wrong desk. Discovery takes the address
/// from a printer that it has seen leave it, also when the newcomer there has no queue yet.
/// A sighting by MAC that `stands` takes the place of the registry's address for that interface, and so of the
/// remembered ones too; one by serial comes after the registry's address.
[[nodiscard]] QList<KnownNetwork> network(const QList<LookupRecord>& registry, const QList<KnownNetwork>& remembered,
                                          const QList<Sighting>& sightings = {});

/// One for each printer. A Bluetooth address that was read over another connection counts too: the printer has to be
/// served before its Bluetooth queue can be made.
[[nodiscard]] QList<KnownBluetooth> bluetooth(const QList<LookupRecord>& registry,
                                              const QList<KnownBluetooth>& remembered);

}
