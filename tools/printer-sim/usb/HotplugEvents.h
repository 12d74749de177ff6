/// Tells the udev monitors of all programs on the mock bus that a device came or went. Any thread may call it.
///
/// The preload library turns each monitor into a socket "event<descriptor>" in the test bed's folder. umockdev's own
/// sender will not do: it aborts when a monitor closes while it sends, and two programs that use the same descriptor
/// take the name from each other.
#pragma once

#include "printer-sim/PortThread.h"
#include "printer-sim/usb/Descriptors.h"

#include <QString>

#include <mutex>

namespace corvane::sim {

class HotplugEvents {
public:
    explicit HotplugEvents(QString root);

    void send(const QByteArray& action, const SysfsEntry& entry);

private:
    /// Gives each new socket a name that no one else will take.
    void adoptMonitors();

    const QString m_root;
    std::mutex m_mutex;
    int m_monitorCount = 0;
    int m_eventCount = 0;
    PortThread m_thread;
};

}
