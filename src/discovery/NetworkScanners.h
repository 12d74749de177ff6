/// One of each way to find network printers. Made once, by the windowed application, over a `SystemProbeSocket`.
/// Every scan blocks: `co_await onWorker([&] { return scanners.udp.discover(2s); })`.
#pragma once

#include "discovery/BonjourPrinterScanner.h"
#include "discovery/NetworkPrinterScanner.h"
#include "discovery/UDPBroadcastScanner.h"

namespace corvane {

struct NetworkScanners {
    NetworkScanners(DiscoveryContext context, ProbeSocket& socket)
        : udp(context, socket), bonjour(context), external(context) {}

    UDPBroadcastScanner udp;
    BonjourPrinterScanner bonjour;
    NetworkPrinterScanner external;
};

}
