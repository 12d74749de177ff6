#include "printer-sim/usb/MockBus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <stdexcept>

namespace corvane::sim {

namespace {

constexpr int lastDeviceNumber = 255;

const QString deviceList = "/sys/bus/usb/devices/";

UMockdevTestbed* newTestbed() {
    if (!qgetenv("LD_PRELOAD").contains("libumockdev-preload"))
        throw std::runtime_error("a simulated USB printer needs umockdev's preload library");
    // The test bed starts a thread that reads the environment, and then sets this variable. Adding one at that moment
    // could move the whole environment from under the thread; replacing one cannot.
    qputenv("UMOCKDEV_DIR", "/nonexistent");
    return umockdev_testbed_new();
}

void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QString nameOf(const SysfsEntry& entry) {
    return entry.path.split('/').last();
}

/// A handler, called on umockdev's thread. It reaches that thread through GLib's own locks, which the thread sanitizer
/// cannot see, so a flag of ours shows it that the handler was complete before its first call.
struct Handler {
    explicit Handler(MockBus::IoctlHandler handler) : call(std::move(handler)) {
        isComplete.store(true, std::memory_order_release);
    }

    const MockBus::IoctlHandler call;
    std::atomic<bool> isComplete = false;
};

gboolean callHandler(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer handler) {
    auto& called = *static_cast<Handler*>(handler);
    if (called.isComplete.load(std::memory_order_acquire))
        called.call(client);
    return TRUE;
}

void deleteHandler(gpointer handler, GClosure*) {
    delete static_cast<Handler*>(handler);
}

}

MockBus::MockBus() : m_testbed(newTestbed()), m_root(qEnvironmentVariable("UMOCKDEV_DIR")) {
    // libusb refuses to start on a machine that has no USB at all.
    QDir().mkpath(m_root + "/dev/bus/usb/001");
    QDir().mkpath(m_root + deviceList);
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
    g_signal_connect_data(base.get(), "handle-ioctl", G_CALLBACK(callHandler), new Handler(std::move(handler)),
                          deleteHandler, GConnectFlags());
    if (!umockdev_testbed_attach_ioctl(m_testbed.get(), address.deviceNode().constData(), base.get(), nullptr))
        throw std::runtime_error("mock USB bus: cannot attach to the device node");

    // Written by hand, because umockdev would send events of its own (see HotplugEvents). A folder is listed only once
    // it is complete.
    writeFile(m_root + address.deviceNode(), allDescriptors(identity));
    for (const SysfsEntry& entry : sysfsEntries(identity, address)) {
        const QString folder = m_root + "/sys" + entry.path + '/';
        for (const auto& [name, content] : entry.files.asKeyValueRange())
            writeFile(folder + name, content);
        writeFile(folder + "uevent", entry.properties.join('\n') + '\n');
        QFile::link(QString("../").repeated(entry.path.count('/')) + "bus/usb", folder + "subsystem");
        QFile::link("../../.." + entry.path, m_root + deviceList + nameOf(entry));
        m_events.send("add", entry);
    }
    return address;
}

void MockBus::remove(const Identity& identity, const UsbAddress& address) {
    const QList<SysfsEntry> entries = sysfsEntries(identity, address);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        QFile::remove(m_root + deviceList + nameOf(*entry));
        QDir(m_root + "/sys" + entry->path).removeRecursively();
        m_events.send("remove", *entry);
    }
    QFile::remove(m_root + address.deviceNode());
}

}
