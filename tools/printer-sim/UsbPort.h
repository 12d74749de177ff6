/// Puts a simulated printer on a mock USB bus, where the real libusb finds it and does bulk transfers with it, in this
/// process and in programs started from it. It needs umockdev's preload library, which system tests have. Transfers are
/// served from umockdev's thread.
#pragma once

#include "printer-sim/SimulatedPrinter.h"

#include <memory>

namespace corvane::sim {

/// Makes the mock bus, empty, for the rest of the process; the first `UsbPort` does so too. Call it before starting a
/// program, or libusb, that is to see printers plugged in later: the bus is found through the environment.
void prepareUsbBus();

class UsbPort {
public:
    /// Plugged in when it returns. As on a desktop, the kernel's printer driver holds the interface until detached.
    explicit UsbPort(SimulatedPrinter& printer);
    ~UsbPort();
    Q_DISABLE_COPY_MOVE(UsbPort)

    // Each has taken effect when it returns.
    void unplug();
    void plugIn();

    /// Pulls the cable in mid-transfer, once the printer has taken `bytes` more.
    void unplugAfter(qsizetype bytes);

    /// Another program holds the interface: claims fail as busy.
    void setBusy(bool isBusy = true);

    [[nodiscard]] bool isPluggedIn() const;
    [[nodiscard]] int refusedClaims() const;

private:
    class Cable;
    std::unique_ptr<Cable> m_cable;
};

/// `sim::UsbPrinter printer;`
class UsbPrinter : public SimulatedPrinter {
public:
    explicit UsbPrinter(Identity identity = Identity::usbOnly()) : SimulatedPrinter(std::move(identity)), usb(*this) {}

    UsbPort usb;
};

}
