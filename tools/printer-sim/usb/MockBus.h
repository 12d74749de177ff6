/// The process's one umockdev test bed, which stands in for sysfs and for the device nodes of USB.
#pragma once

#include "printer-sim/usb/Descriptors.h"
#include "printer-sim/usb/HotplugEvents.h"

#include <functional>
#include <memory>
#include <mutex>

// GLib has a member called "signals", which Qt defines as a macro.
#pragma push_macro("signals")
#undef signals
#include <umockdev.h>
#pragma pop_macro("signals")

namespace corvane::sim {

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

/// A counted reference to a GObject.
template <typename Object>
using Ref = std::unique_ptr<Object, Unref>;

class MockBus {
public:
    /// Called on umockdev's thread, unlocked, for each ioctl on a device's node. It completes the request.
    using IoctlHandler = std::function<void(UMockdevIoctlClient*)>;

    /// Throws `std::runtime_error` without umockdev's preload library.
    [[nodiscard]] static MockBus& instance();

    /// Guards the bus and everything on it. The functions below are called with it held.
    std::mutex mutex;

    [[nodiscard]] int newSocket() { return ++m_lastSocket; }

    /// `handler` lives on after `remove`, for those who still have the node open.
    [[nodiscard]] UsbAddress add(const Identity& identity, int socket, IoctlHandler handler);
    void remove(const Identity& identity, const UsbAddress& address);

private:
    MockBus();

    const Ref<UMockdevTestbed> m_testbed;
    const QString m_root;
    HotplugEvents m_events{m_root};
    int m_lastSocket = 0;
    int m_lastNumber = 1;
};

}
