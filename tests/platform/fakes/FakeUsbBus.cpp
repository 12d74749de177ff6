/*
 * Joins the USB interface to scripted printers held in memory. Opening a plugged device yields
 * pipes with a script session of their own; writes feed the script, and its replies wait in the
 * pipes until they are read. The bus mutex guards the device list, while open pipes look at the
 * atomic plug flag, so unplugging reaches them without that mutex.
 */
#include "platform/fakes/FakeUsbBus.h"

namespace corvane::test {

// One open connection. It refers to its device, which stays in the list after unplugging, so the
// bus must outlive it.
class FakeUsbBus::Pipes final : public UsbPrinterPipes {
public:
    Pipes(Device& device, Clock& clock) : m_device(device), m_clock(clock), m_session(device.script.beginSession()) {}

    [[nodiscard]] bool hasInPipe() const override { return true; }

    qsizetype write(QByteArrayView bytes, Duration) override {
        // Checked before the script sees the bytes, so a write after unplugging is not recorded in
        // the session.
        failUnless(m_device.isPlugged);
        const auto [reply, isBroken] = m_device.script.take(m_session, bytes.toByteArray());
        failUnless(!isBroken);
        m_input += reply;
        return bytes.size();
    }

    QByteArray read(Duration timeout) override {
        failUnless(m_device.isPlugged);
        // With nothing to read, the whole timeout passes on the clock and the result is empty, not
        // an error.
        if (m_input.isEmpty())
            m_clock.sleepFor(timeout);
        // At most 4096 bytes at a time: a reply of 5000 comes as 4096 and then 904.
        const QByteArray slice = m_input.left(4096);
        m_input.remove(0, slice.size());
        return slice;
    }

private:
    static void failUnless(bool isConnected) {
        if (!isConnected)
            throw USBError{.kind = USBError::Kind::kernelError, .code = -4};
    }

    Device& m_device;
    Clock& m_clock;
    const qsizetype m_session;
    QByteArray m_input;
};

ScriptedPrinter& FakeUsbBus::plug(const PrinterInfo& printer) {
    const std::scoped_lock lock(m_mutex);
    // A list keeps its elements in place as it grows, so the returned script and the pipes' device
    // references stay valid.
    return m_devices.emplace_back(printer).script;
}

ScriptedPrinter& FakeUsbBus::plug(const QString& serial, const QString& productName) {
    // Takes no lock here, since both `enumeratePrinters` and the other `plug` lock the mutex,
    // which is not recursive. On an empty bus the location is "1-1", then "1-2".
    return plug(PrinterInfo{.vid = DeviceValidation().velmoraVID,
                            .pid = DeviceValidation::velmoraPIDs.front(),
                            .serialNumber = serial,
                            .productName = productName,
                            .vendorName = "Velmora",
                            .locationId = "1-" + QString::number(enumeratePrinters().size() + 1)});
}

void FakeUsbBus::unplug(const QString& serial) {
    const std::scoped_lock lock(m_mutex);
    if (Device* device = find(serial))
        device->isPlugged = false;
}

void FakeUsbBus::failToOpen(const QString& serial, const USBError& error, int times) {
    const std::scoped_lock lock(m_mutex);
    if (Device* device = find(serial))
        device->openFailures = QList<USBError>(times, error);
}

QList<PrinterInfo> FakeUsbBus::enumeratePrinters() {
    const std::scoped_lock lock(m_mutex);
    QList<PrinterInfo> printers;
    for (const Device& device : m_devices) {
        if (device.isPlugged)
            printers += device.info;
    }
    return printers;
}

std::unique_ptr<UsbPrinterPipes> FakeUsbBus::open(const PrinterInfo& printer) {
    const std::scoped_lock lock(m_mutex);
    Device* device = find(printer.serialNumber);
    if (device == nullptr)
        throw USBError{.kind = USBError::Kind::deviceNotFound};
    // Each attempt uses up one failure, so with two pending the third attempt opens the device.
    if (!device->openFailures.isEmpty())
        throw device->openFailures.takeFirst();
    return std::make_unique<Pipes>(*device, m_clock);
}

// The caller holds `m_mutex`. Unplugged devices are skipped, so a serial plugged in again leads to
// its new entry and script.
FakeUsbBus::Device* FakeUsbBus::find(const QString& serial) {
    const auto found = std::ranges::find_if(
        m_devices, [&](const Device& device) { return device.isPlugged && device.info.serialNumber == serial; });
    return found == m_devices.end() ? nullptr : &*found;
}

}
