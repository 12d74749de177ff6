/// Fills the two printer lists from the registry, so that the window has something to show before the first rebuild.
/// Waits for nothing.
#pragma once

namespace corvane {

class InstallerLog;
class InstallerState;
class NetworkFacts;
class PrinterLookupTable;

void publishCachedPrinters(const PrinterLookupTable& registry, const NetworkFacts& network, InstallerState& state,
                           InstallerLog& log);

}
