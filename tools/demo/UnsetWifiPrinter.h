/// The simulation's printer that is sold with Wi-Fi and is on no network yet: on USB at first, where Corvane lists it
/// under Printers Needing Setup, and on the test host's LAN once its network set-up has given it the name and
/// password of the simulated network in range. With a wrong password its module, as a real one, joins nothing and
/// reports 0.0.0.0. Its threads are the ports'.
#pragma once

#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"

namespace corvane {

class UnsetWifiPrinter : public sim::UsbPrinter {
public:
    /// What the network's DHCP server hands it, on the same LAN as the host that runs Corvane.
    static constexpr char lease[] = "10.77.0.3";

    UnsetWifiPrinter();

    /// The simulated network that the set-up can join, and its password, as a person is told them.
    [[nodiscard]] static sim::WifiNetwork network();

    /// Where it answers; 0.0.0.0 until it has joined.
    [[nodiscard]] QString address() const { return lan.address(); }

    sim::LanPort lan;
};

}
