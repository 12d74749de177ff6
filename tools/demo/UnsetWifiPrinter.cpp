/*
 * Joins a USB printer to a LAN port that starts out awaiting set-up.
 */
#include "demo/UnsetWifiPrinter.h"

namespace corvane {

UnsetWifiPrinter::UnsetWifiPrinter()
    : sim::UsbPrinter(sim::Identity::wifi()), lan(*this, lease, {.awaitsWifiSetup = true}) {}

sim::WifiNetwork UnsetWifiPrinter::network() {
    return sim::Wifi().inRange.value(0);
}

}
