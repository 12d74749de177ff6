#include "installer/DriverInstaller.h"
#include "sample-label/SampleLabel.h"
#include "system/share/TwoHostsTest.h"

namespace corvane::test {

namespace {

class ConsumerTest : public TwoHostsTest {
protected:
    [[nodiscard]] QList<InstalledPrinter> listed() { return installer().state.installedPrinters(); }

    /// Makes status passes, as the main window does, until the list holds one printer with that status.
    [[nodiscard]] bool shows(PrinterConnectionStatus status) {
        return eventually([&] {
            await(installer().refreshInstalledPrintersStatus());
            return listed().size() == 1 && listed().first().status == status;
        });
    }

    FastClock fastClock{6};
};

TEST_F(ConsumerTest, AnotherComputersUSBPrinterGetsAQueueThatPrintsAndFollowsItsHost) {
    const sim::UsbPrinter printer;
    const QString key = printer.serial() + "/usb";
    configuration.devices.velmoraVID =
        1; // This process sees the mock bus too, and must not take the printer for its own.
    auto engine = startEngine(other, key, true);
    startServices(fastClock);

    ASSERT_TRUE(shows(PrinterConnectionStatus::online));
    const InstalledPrinter share = listed().first();
    EXPECT_EQ(share.name, "Velmora_7731R_7731R00001U_USB_host-b_Share");
    EXPECT_EQ(share.deviceURI, "ipp://host-b.local:6311/ipp/print/" + key);
    EXPECT_EQ(share.shareSubtitle, "Shared from host-b (10.77.0.101)");

    const sample::ShippingLabel label;
    writeFile(host.home() + "/label.pdf", label.as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", share.name, host.home() + "/label.pdf"}), Succeeded());
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1 && host.run({"lpstat", "-o"}).output.isEmpty(); }));
    EXPECT_THAT(printer.labels().first().barcodeTexts(), Contains(label.barcode));

    EXPECT_THAT(engine->stop(), Succeeded());
    ASSERT_TRUE(shows(PrinterConnectionStatus::offline));
    engine = startEngine(other, key, true);
    ASSERT_TRUE(shows(PrinterConnectionStatus::online));
    EXPECT_EQ(listed().first().name, share.name);
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(engine->stop(), Succeeded());
}

}

}
