/// Puts a simulated printer on the test LAN, as a node of its own with TCP 9100, UDP discovery, its web page and, if
/// asked, Bonjour. For system tests. It follows the printer: a NET or WIFI command moves it, and a restart takes it
/// away.
#pragma once

#include "printer-sim/SimulatedPrinter.h"

#include <QString>

#include <memory>
#include <optional>

namespace corvane::sim {

struct LanOptions {
    std::optional<Interface> interface; // By default the one that the printer has.
    bool bonjour = false;               // Announces "Velmora TV-<model> <serial>" as _ipp._tcp on port 631.
    bool awaitsWifiSetup = false;       // Stays off the network until it is given a network's name and password.
};

class LanPort {
public:
    /// `address` is the printer's DHCP lease. The ports are open when it returns.
    LanPort(SimulatedPrinter& printer, const QString& address, LanOptions options = {});
    ~LanPort();
    Q_DISABLE_COPY_MOVE(LanPort)

    /// Where the printer answers now; 0.0.0.0 while it is off the network.
    [[nodiscard]] QString address() const;

    // Each has taken effect when it returns.
    void moveTo(const QString& address);
    void refuseConnections(bool refuses = true); // Port 9100 only.
    void unplug();                               // Nothing answers, ping included.
    void plugIn();

private:
    class Node;
    std::unique_ptr<Node> m_node;
};

/// `sim::NetworkPrinter printer("10.77.0.2");`
class NetworkPrinter : public SimulatedPrinter {
public:
    explicit NetworkPrinter(const QString& address, Identity identity = Identity::ethernet(), LanOptions options = {})
        : SimulatedPrinter(std::move(identity)), lan(*this, address, options) {}

    LanPort lan;
};

}
