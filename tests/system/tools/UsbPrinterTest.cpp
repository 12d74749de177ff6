/*
 * Talks to a simulated USB printer through libusb, and through CUPS's own USB backend, to check
 * that it behaves on the bus as a device would. Each libusb session is a `Connection`, which opens
 * the printer by its vendor and product and closes it at the end of its scope, so a fresh one
 * shows whether the printer is plugged in at that moment. The cases cover an interface that
 * another holder has claimed, transfers both ways, unplugging, and a program killed in mid-job.
 */
#include "kit/Await.h"
#include "kit/HostTest.h"
#include "printer-sim/UsbPort.h"

#include <libusb.h>

namespace corvane::test {

using namespace testing;

namespace {

/// The printer of one identity through libusb, in a context of its own.
class Connection {
public:
    // A printer that is not on the bus is no failure here: `handle` stays null, which the tests
    // read as unplugged.
    explicit Connection(const sim::Identity& identity) {
        EXPECT_EQ(libusb_init(&m_context), 0);
        handle = libusb_open_device_with_vid_pid(m_context, quint16(identity.vendorId), quint16(identity.productId));
    }

    ~Connection() {
        // libusb wants device handles closed before their context ends; closing a null handle does
        // nothing.
        libusb_close(handle);
        libusb_exit(m_context);
    }

    Q_DISABLE_COPY_MOVE(Connection)

    [[nodiscard]] int claim() const {
        // With this set, libusb takes the interface from the kernel's driver as it claims; without
        // it the claim ends in LIBUSB_ERROR_BUSY.
        libusb_set_auto_detach_kernel_driver(handle, 1);
        return libusb_claim_interface(handle, 0);
    }

    [[nodiscard]] int write(QByteArray bytes) const {
        // A timeout of 0 waits without limit, so a write ends only by finishing or by an error.
        return libusb_bulk_transfer(handle, 0x01, reinterpret_cast<uchar*>(bytes.data()), int(bytes.size()), nullptr,
                                    0);
    }

    [[nodiscard]] QByteArray read(unsigned timeoutMs) const {
        QByteArray bytes(4096, '\0');
        int size = 0;
        // The result code is dropped: after a timeout `size` holds what had arrived, so no answer
        // gives an empty array.
        libusb_bulk_transfer(handle, 0x82, reinterpret_cast<uchar*>(bytes.data()), int(bytes.size()), &size, timeoutMs);
        return bytes.left(size);
    }

    libusb_device_handle* handle = nullptr;

private:
    libusb_context* m_context = nullptr;
};

class UsbPrinter : public HostTest {
protected:
    sim::UsbPrinter printer;
};

}

TEST_F(UsbPrinter, TransfersBothWays) {
    const Connection usb(printer.identity());
    ASSERT_TRUE(usb.handle);
    std::array<uchar, 64> serial{};
    libusb_get_string_descriptor_ascii(usb.handle, 3, serial.data(), serial.size());
    EXPECT_STREQ(reinterpret_cast<char*>(serial.data()), "7731R00001U");

    EXPECT_EQ(libusb_claim_interface(usb.handle, 0), LIBUSB_ERROR_BUSY) << "the kernel's driver has it";
    printer.usb.setBusy();
    EXPECT_EQ(usb.claim(), LIBUSB_ERROR_BUSY);
    printer.usb.setBusy(false);
    ASSERT_EQ(usb.claim(), 0);

    EXPECT_EQ(usb.read(50), "");
    const QByteArray image = sim::firmwareImage("2.0", 3'000'000);
    EXPECT_EQ(usb.write(image + "\r\nOUT \"end\"\r\n"), 0);
    EXPECT_EQ(usb.read(0), "+OK\r\nend\r\n");
    EXPECT_TRUE(printer.firmwareImages() == QByteArrayList{image});
}

TEST_F(UsbPrinter, IsUnpluggedInMidTransferAndComesBack) {
    {
        const Connection usb(printer.identity());
        ASSERT_EQ(usb.claim(), 0);
        printer.usb.unplugAfter(1000);
        EXPECT_EQ(usb.write(sim::firmwareImage("2.0")), LIBUSB_ERROR_NO_DEVICE);
        EXPECT_EQ(printer.received().size(), 1000);
    }
    EXPECT_FALSE(Connection(printer.identity()).handle);

    printer.usb.plugIn();
    // An hour outlasts the test, so the printer cannot return between two polls.
    printer.change([](sim::PrinterState& state) { state.restartTime = 1h; });
    {
        const Connection usb(printer.identity());
        ASSERT_TRUE(usb.handle);
        ASSERT_EQ(usb.claim(), 0);
        EXPECT_EQ(usb.write("\x1b!R"), 0);
    }
    EXPECT_TRUE(eventually([&] { return !Connection(printer.identity()).handle; })) << "it is restarting";
}

TEST_F(UsbPrinter, ARunningLibusbSeesPrintersComeAndGo) {
    libusb_context* context = nullptr;
    ASSERT_EQ(libusb_init(&context), 0);
    const auto deviceCount = [&] {
        libusb_device** devices = nullptr;
        const ssize_t count = libusb_get_device_list(context, &devices);
        libusb_free_device_list(devices, 1);
        return count;
    };
    // One context lives through all the rounds. `second` goes at the end of its round, so the next
    // round's count of 1 shows that it left.
    for (int round = 0; round < 10; ++round) {
        EXPECT_EQ(deviceCount(), 1);
        const sim::UsbPrinter second(sim::Identity::usbOnly(2));
        EXPECT_EQ(deviceCount(), 2);
    }
    libusb_exit(context);
}

TEST_F(UsbPrinter, ServesAnotherProgramAndOutlivesItsDeath) {
    // Only root may run the original.
    const QString backend = host.home() + "/usb";
    const QString job = host.home() + "/job";
    ASSERT_TRUE(QFile::copy("/usr/lib/cups/backend/usb", backend));
    host.installFile(job, "^XA^GB10,10,10^FS^XZ");
    const auto startJob = [&] {
        return host.start({backend, "1", "tester", "label", "1", "", job},
                          {{"DEVICE_URI", "usb://TALVORIN/TV-7731R?serial=7731R00001U"}});
    };

    // The stall keeps the backend in mid-job, with the interface claimed, until it is killed.
    printer.setFaults({.stalled = true});
    const auto victim = startJob();
    ASSERT_TRUE(eventually([&] { return victim->output().contains("Sending data"); })) << victim->output().data();
    EXPECT_EQ(Connection(printer.identity()).claim(), LIBUSB_ERROR_BUSY);
    victim->stop(SIGKILL);
    ASSERT_TRUE(eventually([&] { return printer.sessions().last().closedAt.has_value(); }));

    printer.setFaults({});
    const auto survivor = startJob();
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; })) << survivor->output().data();
}

}
