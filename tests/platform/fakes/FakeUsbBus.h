/// A USB bus with scripted printers. Waiting for one moves the clock on. Usable from any thread.
#pragma once

#include "core/Clock.h"
#include "platform/UsbBus.h"
#include "platform/fakes/ScriptedPrinter.h"

#include <atomic>
#include <list>

namespace corvane::test {

class FakeUsbBus final : public UsbBus {
public:
    explicit FakeUsbBus(Clock& clock) : m_clock(clock) {}

    /// The script lives as long as the bus, also after unplugging.
    ScriptedPrinter& plug(const PrinterInfo& printer);
    /// One of the maker's printers, by the default configuration.
    ScriptedPrinter& plug(const QString& serial, const QString& productName = "7731R");
    void unplug(const QString& serial);

    /// The next `times` attempts to open that printer fail.
    void failToOpen(const QString& serial, const USBError& error, int times = 1);

    [[nodiscard]] QList<PrinterInfo> enumeratePrinters() override;
    [[nodiscard]] std::unique_ptr<UsbPrinterPipes> open(const PrinterInfo& printer) override;

private:
    struct Device {
        explicit Device(const PrinterInfo& printer) : info(printer), script(printer.serialNumber) {}

        const PrinterInfo info;
        ScriptedPrinter script;
        std::atomic<bool> isPlugged = true;
        QList<USBError> openFailures;
    };
    class Pipes;

    Device* find(const QString& serial);

    Clock& m_clock;
    std::mutex m_mutex;
    std::list<Device> m_devices;
};

}
