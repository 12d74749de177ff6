/// The real link layer over a scripted bus and network, for unit tests (link against `link_fakes`):
///
///     OfflineLinks links{runtime()};
///     auto& printer = links.network.addPrinter("10.0.0.5", "7731R00001E"); // or links.bus.plug("7731R00001E")
///     printer.on("ALLCONFIG", "Density: 8\r\n");
///     …
///     EXPECT_THAT(printer.received(), HasText("DENSITY 9"));
#pragma once

#include "link/Links.h"
#include "link/fakes/FakeDatagramChannel.h"
#include "link/fakes/FakeNetwork.h"
#include "platform/fakes/FakeUsbBus.h"

namespace corvane::test {

struct OfflineEdges {
    explicit OfflineEdges(Clock& clock) : bus(clock), network(clock) {}

    FakeUsbBus bus;
    FakeNetwork network;
    FakeDatagramChannel peers;
};

class OfflineLinks : public OfflineEdges, public Links {
public:
    explicit OfflineLinks(Runtime runtime)
        : OfflineEdges(runtime.clock), Links(runtime, bus, network, peers, network) {}
};

}
