/// A printer from being plugged in to being unplugged, as the kernel shows it to programs: it answers the ioctls of
/// usbfs. Used with the bus locked.
#pragma once

#include "printer-sim/SimulatedPrinter.h"
#include "printer-sim/usb/MockBus.h"

#include <list>

struct usbdevfs_urb;

namespace corvane::sim {

/// What a test sets on a port, and what outlasts a replug.
struct UsbConditions {
    bool isBusy = false;
    int refusedClaims = 0;
    std::optional<qsizetype> bytesUntilUnplugged;
};

class UsbDevice {
public:
    /// `pullCable` is called when `bytesUntilUnplugged` runs out, and calls `disconnect`.
    UsbDevice(SimulatedPrinter& printer, UsbConditions& conditions, std::function<void()> pullCable);

    /// Zero, or the error number.
    [[nodiscard]] int handle(UMockdevIoctlClient* client);

    /// Lets go of the interface and the transfers of a program that has closed the device or died.
    void forget(UMockdevIoctlClient* client);

    /// Fails all transfers. From now on it touches nothing that it was constructed with.
    void disconnect();

private:
    struct Transfer {
        UMockdevIoctlClient* client = nullptr;
        Ref<UMockdevIoctlData> request;
        Ref<UMockdevIoctlData> buffer;
        bool isFinished = false;

        [[nodiscard]] usbdevfs_urb& urb() const;
        void finish(int error);
    };

    [[nodiscard]] int claim(UMockdevIoctlClient* client);
    [[nodiscard]] int release(UMockdevIoctlClient* client);
    [[nodiscard]] int reportDriver(UMockdevIoctlClient* client) const;
    [[nodiscard]] int commandDriver(UMockdevIoctlClient* client);
    [[nodiscard]] int submit(UMockdevIoctlClient* client);
    [[nodiscard]] int reap(UMockdevIoctlClient* client);
    [[nodiscard]] int discard(UMockdevIoctlClient* client);

    void advanceTransfers();
    void control(Transfer& transfer) const;
    void bulkOut(Transfer& transfer);
    void bulkIn(Transfer& transfer);

    SimulatedPrinter& m_printer;
    UsbConditions& m_conditions;
    const std::function<void()> m_pullCable;
    bool m_isConnected = true;
    bool m_hasKernelDriver = true;
    UMockdevIoctlClient* m_owner = nullptr;
    std::unique_ptr<Session> m_session;
    QByteArray m_unread; // Waits in the printer, for the next claim too.
    std::list<Transfer> m_transfers;
};

}
