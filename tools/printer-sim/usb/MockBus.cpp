#include "printer-sim/usb/MockBus.h"

#include <QFile>

#include <stdexcept>

namespace corvane::sim {

namespace {

constexpr int lastDeviceNumber = 255;

void throwIfSet(GError* error) {
    if (!error)
        return;
    const std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("mock USB bus: " + message);
}

gboolean callHandler(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer handler) {
    (*static_cast<MockBus::IoctlHandler*>(handler))(client);
    return TRUE;
}

void deleteHandler(gpointer handler, GClosure*) {
    delete static_cast<MockBus::IoctlHandler*>(handler);
}

}

MockBus::MockBus() {
    if (!qgetenv("LD_PRELOAD").contains("libumockdev-preload"))
        throw std::runtime_error("a simulated USB printer needs umockdev's preload library");
    m_testbed.reset(umockdev_testbed_new());
    // libusb refuses to start on a machine that has no USB at all.
    for (const char* folder : {"/dev/bus/usb/001", "/sys/bus/usb/devices"})
        g_mkdir_with_parents((qgetenv("UMOCKDEV_DIR") + folder).constData(), 0755);
}

MockBus& MockBus::instance() {
    static MockBus bus;
    return bus;
}

UsbAddress MockBus::add(const Identity& identity, int socket, IoctlHandler handler) {
    if (m_lastNumber == lastDeviceNumber)
        throw std::runtime_error("mock USB bus: out of device numbers");
    const UsbAddress address{socket, ++m_lastNumber};

    // The handler comes first: a program may open the device the moment that it appears.
    const Ref<UMockdevIoctlBase> base(umockdev_ioctl_base_new());
    g_signal_connect_data(base.get(), "handle-ioctl", G_CALLBACK(callHandler), new IoctlHandler(std::move(handler)),
                          deleteHandler, GConnectFlags());
    GError* error = nullptr;
    umockdev_testbed_attach_ioctl(m_testbed.get(), address.deviceNode().constData(), base.get(), &error);
    throwIfSet(error);
    umockdev_testbed_add_from_string(m_testbed.get(), sysfsRecord(identity, address).constData(), &error);
    throwIfSet(error);
    return address;
}

void MockBus::remove(const UsbAddress& address) {
    for (const QByteArray& path : {address.interfaceSysfsPath(), address.sysfsPath()}) {
        umockdev_testbed_uevent(m_testbed.get(), path.constData(), "remove");
        umockdev_testbed_remove_device(m_testbed.get(), path.constData());
    }
}

}
