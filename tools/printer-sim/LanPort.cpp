/*
 * Keeps a network node in step with a printer's address, its restarts and the cabling. A call on
 * the port edits the printer's state or the cabling and then runs `adjust`, which compares the
 * address that is due now with the last one and opens, closes or unplugs what differs. A thread
 * repeats that step about every 20 ms, which is how an address set by a command, or the end of a
 * restart, reaches the sockets.
 */
#include "printer-sim/LanPort.h"

#include "printer-sim/PortThread.h"
#include "printer-sim/TcpPort.h"
#include "printer-sim/net/BonjourPort.h"
#include "printer-sim/net/DiscoveryPort.h"
#include "printer-sim/net/WebPort.h"
#include "test-host/LanNode.h"
#include "test-host/Privileges.h"

#include <QSet>

#include <mutex>

namespace corvane::sim {

namespace {

/// Two nodes with one hardware address would steal each other's packets, so a twin's node gets a random one.
class HardwareAddress {
public:
    // If another node holds `wanted`, nothing is claimed and `m_mac` stays empty.
    explicit HardwareAddress(const QString& wanted) {
        const std::scoped_lock lock(mutex);
        if (!inUse.contains(wanted))
            inUse.insert(m_mac = wanted);
    }

    ~HardwareAddress() {
        const std::scoped_lock lock(mutex);
        inUse.remove(m_mac);
    }

    Q_DISABLE_COPY_MOVE(HardwareAddress)

    [[nodiscard]] const QString& mac() const { return m_mac; }

private:
    static inline std::mutex mutex;
    static inline QSet<QString> inUse;
    QString m_mac;
};

}

class LanPort::Node {
public:
    struct Cabling {
        bool isPlugged = true;
        bool refuses = false;
    };

    Node(SimulatedPrinter& printer, const QString& address, const LanOptions& options)
        : m_printer(printer),
          m_interface(options.interface.value_or(printer.identity().networkInterface())),
          m_announces(options.bonjour),
          m_hardware(printer.identity().mac(m_interface)),
          m_node(address, m_hardware.mac()) {
        // Must come before `lease`, whose Wi-Fi reset joins only with credentials that match a
        // network in range.
        if (m_interface == Interface::wifi && !options.awaitsWifiSetup)
            printer.change([](PrinterState& state) { state.wifi.credentials = state.wifi.inRange.value(0); });
        lease(address);
        m_thread.emplace([this] {
            // `PortThread` repeats its step without a pause, so this sleep sets the pace.
            std::this_thread::sleep_for(PortThread::tick);
            adjust([](Cabling&) {});
        });
    }

    [[nodiscard]] QString address() const {
        const std::scoped_lock lock(m_mutex);
        return m_isOnNetwork ? m_address : noAddress;
    }

    // `change` has let go of the printer's lock before `adjust` takes `m_mutex`. `adjust` locks
    // the node first and the printer second, so calling it from inside the edit could deadlock.
    void lease(const QString& address) {
        m_printer.change([&](PrinterState& state) {
            Addressing& addressing = m_interface == Interface::wifi ? state.wifi.addressing : state.ethernet;
            (addressing.dhcp ? addressing.lease : addressing.staticAddress) = address;
            // Wi-Fi answers at the address that its last reset took, whereas Ethernet follows the
            // setting at once.
            if (m_interface == Interface::wifi)
                state.wifi.reset();
        });
        adjust([](Cabling&) {});
    }

    /// Brings the node and its sockets in line with the printer and the cabling.
    void adjust(const std::function<void(Cabling&)>& edit) {
        // Both the thread and callers come here. `edit` runs under this lock, which is not
        // recursive, so it must not call back into the node.
        const std::scoped_lock lock(m_mutex);
        edit(m_cabling);
        // A restart counts as having no address: the ports close, and a later step reopens them.
        const QString address = m_printer.isRestarting() ? noAddress : m_printer.state().address(m_interface);
        if (address != m_address) {
            closePorts();
            m_address = address;
            if (address != noAddress)
                openPorts();
        }
        // Dropping only this port makes the host's connections fail while discovery and the web
        // page still answer.
        if (address == noAddress || m_cabling.refuses)
            m_tcp.reset();
        else if (!m_tcp)
            m_node.inside([&] { m_tcp.emplace(m_printer); });

        // Unplugging leaves the address and the sockets as they are, so plugging in again has
        // nothing to reopen.
        const bool isOnNetwork = m_cabling.isPlugged && address != noAddress;
        if (std::exchange(m_isOnNetwork, isOnNetwork) != isOnNetwork)
            m_node.setPlugged(isOnNetwork);
    }

private:
    void openPorts() {
        if (m_node.address() != m_address)
            m_node.moveTo(m_address);
        m_node.inside([&] {
            m_discovery.emplace(m_printer, m_interface, m_address);
            testhost::withCapabilities([&] { m_web.emplace(m_printer.identity(), m_interface, m_address); });
            if (m_announces)
                m_bonjour.emplace(m_printer.identity(), m_address);
        });
    }

    void closePorts() {
        m_bonjour.reset();
        m_web.reset();
        m_discovery.reset();
        m_tcp.reset();
    }

    SimulatedPrinter& m_printer;
    const Interface m_interface;
    const bool m_announces;
    // Declared before `m_node`, which is built with its address, and so given up only when the
    // node is gone.
    const HardwareAddress m_hardware;

    mutable std::mutex m_mutex;
    testhost::LanNode m_node;
    Cabling m_cabling;
    QString m_address = noAddress;
    // Starts true, so that the first `adjust` unplugs the node of a printer that has no address
    // yet.
    bool m_isOnNetwork = true;
    std::optional<TcpPort> m_tcp;
    std::optional<DiscoveryPort> m_discovery;
    std::optional<WebPort> m_web;
    std::optional<BonjourPort> m_bonjour;
    // Declared last and so destroyed first: its step uses the members above.
    std::optional<PortThread> m_thread;
};

LanPort::LanPort(SimulatedPrinter& printer, const QString& address, LanOptions options)
    : m_node(std::make_unique<Node>(printer, address, options)) {}

LanPort::~LanPort() = default;

QString LanPort::address() const {
    return m_node->address();
}

void LanPort::moveTo(const QString& address) {
    m_node->lease(address);
}

void LanPort::refuseConnections(bool refuses) {
    m_node->adjust([=](Node::Cabling& cabling) { cabling.refuses = refuses; });
}

void LanPort::unplug() {
    m_node->adjust([](Node::Cabling& cabling) { cabling.isPlugged = false; });
}

void LanPort::plugIn() {
    m_node->adjust([](Node::Cabling& cabling) { cabling.isPlugged = true; });
}

}
