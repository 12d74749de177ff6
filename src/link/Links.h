/// A process's roads to its printers, one of each. `app/` makes a `SystemLinks`; services take a `Links&`, and tests
/// give them an `OfflineLinks`. The members are usable from any thread.
#pragma once

#include "core/Runtime.h"
#include "link/BLESpoolWriter.h"
#include "link/LANCoordinator.h"
#include "link/PrinterLinkState.h"
#include "link/PrinterTCPQuery.h"
#include "link/TCP9100.h"
#include "link/TCPTraffic.h"
#include "link/USBPrinterLib.h"

namespace corvane {

class Links {
public:
    Links(Runtime runtime, UsbBus& bus, TCPConnector& connector, DatagramChannel& channel, DiscoveryEcho& echo);
    Q_DISABLE_COPY_MOVE(Links)

    USBPrinterLib usb;
    LANCoordinator lan;
    PrinterLinkState state;
    TCPTraffic traffic;
    TCP9100 tcp;
    PrinterTCPQuery query;
    BLESpoolWriter spool;
};

namespace detail {

struct SystemEdges {
    explicit SystemEdges(const Clock& clock) : systemEcho(clock) {}

    std::unique_ptr<UsbBus> systemBus = makeSystemUsbBus();
    SystemTCPConnector systemConnector;
    UDPBroadcastChannel systemChannel;
    SystemDiscoveryEcho systemEcho;
};

}

/// Over the computer's own USB bus and network. It starts to listen and to broadcast on UDP port 22370 at once.
class SystemLinks : private detail::SystemEdges, public Links {
public:
    explicit SystemLinks(Runtime runtime)
        : SystemEdges(runtime.clock), Links(runtime, *systemBus, systemConnector, systemChannel, systemEcho) {}
};

}
