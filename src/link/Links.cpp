/*
 * Builds the links in declaration order, `lan` before those that refer to it, then makes `query`
 * the coordinator's printer witness.
 */
#include "link/Links.h"

namespace corvane {

Links::Links(Runtime runtime, UsbBus& bus, TCPConnector& connector, DatagramChannel& channel, DiscoveryEcho& echo)
    : usb(runtime, bus),
      lan(runtime, channel),
      state(runtime, lan, echo),
      traffic(runtime, lan),
      tcp(runtime, connector, state, lan),
      query(runtime, connector, state, lan, traffic),
      spool(runtime.paths.spool, runtime.clock) {
    lan.setWitness(&query);
}

}
