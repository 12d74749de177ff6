/*
 * Keeps a printer's `UsbDevice` on the shared mock bus while its cable is plugged in and the
 * printer is not restarting. Calls that change something edit the cable through `adjust`, which
 * then connects or disconnects to match; the cable's thread runs `adjust` too, so that a restart
 * shows on the bus without a call. Client ioctls reach the device through `serve`. The bus's one
 * mutex guards all of this.
 */
#include "printer-sim/UsbPort.h"

#include "printer-sim/PortThread.h"
#include "printer-sim/usb/UsbDevice.h"

namespace corvane::sim {

using namespace std::chrono_literals;

namespace {

/// Hangs on a client until umockdev destroys it, which is the only sign it gives when a program dies in an ioctl.
struct OpenNode {
    // Shared, so that the device outlives its removal from the bus for as long as a client has it
    // open.
    std::shared_ptr<UsbDevice> device;
    UMockdevIoctlClient* client;

    ~OpenNode() {
        const std::scoped_lock lock(MockBus::instance().mutex);
        device->forget(client);
    }
};

void serve(const std::shared_ptr<UsbDevice>& device, UMockdevIoctlClient* client) {
    constexpr const char* key = "open-node";
    // Only a client's first ioctl attaches the node; GObject deletes it along with the client.
    if (!g_object_get_data(G_OBJECT(client), key)) {
        g_object_set_data_full(G_OBJECT(client), key, new OpenNode{device, client},
                               [](gpointer node) { delete static_cast<OpenNode*>(node); });
    }
    std::unique_lock lock(MockBus::instance().mutex);
    const int error = device->handle(client);
    // Unlocked before the pause below, which would otherwise hold up `adjust` and the other
    // clients.
    lock.unlock();
    // The mock node is a plain file, which always polls as ready: without a pause libusb would spin while it waits.
    if (error == EAGAIN)
        std::this_thread::sleep_for(2ms);
    umockdev_ioctl_client_complete(client, error == 0 ? 0 : -1, error);
}

}

class UsbPort::Cable {
public:
    explicit Cable(SimulatedPrinter& printer) : m_printer(printer) {
        // The socket is taken once, so that every later connection uses the same one. As
        // `isPlugged` starts out true, this call can also make the first connection.
        adjust([this](Cable& cable) { cable.m_socket = m_bus.newSocket(); });
        m_thread.emplace([this] {
            std::this_thread::sleep_for(PortThread::tick);
            adjust([](Cable&) {});
        });
    }

    ~Cable() {
        // The thread has to go first, as its step uses the cable.
        m_thread.reset();
        adjust([](Cable& cable) { cable.isPlugged = false; });
    }

    Q_DISABLE_COPY_MOVE(Cable)

    /// Runs `edit` with the bus locked, and then brings the bus in line with the cable and the printer.
    void adjust(const std::function<void(Cable&)>& edit) {
        const std::scoped_lock lock(m_bus.mutex);
        edit(*this);
        const bool belongsOnBus = isPlugged && !m_printer.isRestarting();
        // `m_device` is set only while the printer is on the bus, so plugging in or unplugging
        // twice changes nothing.
        if (belongsOnBus && !m_device)
            connect();
        else if (!belongsOnBus && m_device)
            disconnect();
    }

    // Guarded by the bus's lock.
    bool isPlugged = true;
    UsbConditions conditions;

private:
    void connect() {
        // The device pulls its own cable through this. Without clearing `isPlugged`, the next
        // `adjust` would connect it again.
        m_device = std::make_shared<UsbDevice>(m_printer, conditions, [this] {
            isPlugged = false;
            disconnect();
        });
        // The handler holds this device and not the cable, so a client from before a replug never
        // reaches the new device.
        m_address = m_bus.add(m_printer.identity(), m_socket,
                              [device = m_device](UMockdevIoctlClient* client) { serve(device, client); });
    }

    void disconnect() {
        std::exchange(m_device, nullptr)->disconnect();
        m_bus.remove(m_printer.identity(), m_address);
    }

    SimulatedPrinter& m_printer;
    MockBus& m_bus = MockBus::instance();
    int m_socket = 0;
    UsbAddress m_address;
    std::shared_ptr<UsbDevice> m_device;
    std::optional<PortThread> m_thread;
};

void prepareUsbBus() {
    std::ignore = MockBus::instance();
}

UsbPort::UsbPort(SimulatedPrinter& printer) : m_cable(std::make_unique<Cable>(printer)) {}

UsbPort::~UsbPort() = default;

void UsbPort::unplug() {
    m_cable->adjust([](Cable& cable) { cable.isPlugged = false; });
}

void UsbPort::plugIn() {
    m_cable->adjust([](Cable& cable) { cable.isPlugged = true; });
}

void UsbPort::unplugAfter(qsizetype bytes) {
    m_cable->adjust([=](Cable& cable) { cable.conditions.bytesUntilUnplugged = bytes; });
}

void UsbPort::setBusy(bool isBusy) {
    m_cable->adjust([=](Cable& cable) { cable.conditions.isBusy = isBusy; });
}

bool UsbPort::isPluggedIn() const {
    const std::scoped_lock lock(MockBus::instance().mutex);
    return m_cable->isPlugged;
}

int UsbPort::refusedClaims() const {
    const std::scoped_lock lock(MockBus::instance().mutex);
    return m_cable->conditions.refusedClaims;
}

}
