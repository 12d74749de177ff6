/*
 * Prints across two hosts: an engine on `other` shares a simulated USB printer, the services in
 * this process list a queue for it, and jobs go in through `lp` on `host`. Both tests wait until
 * the share is listed as online before they print, since the queue's name comes from that list.
 * Labels are judged at the simulated printer, and a job's fate by lpstat or its IPP state.
 */
#include "core/Compose.h"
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
        // Each try awaits a fresh pass before it compares. The size is checked first because
        // first() must not be called on an empty list.
        return eventually([&] {
            await(installer().refreshInstalledPrintersStatus());
            return listed().size() == 1 && listed().first().status == status;
        });
    }

    [[nodiscard]] QString cupsJobState(int job) {
        // The verbose answer holds a line such as "job-state (enum) = completed", of which
        // "completed" is captured. Without such a line the result is empty and matches no awaited
        // state, so a poll tries again.
        const QString answer =
            host.run({"ipptool", "-tv", compose("ipp://localhost/jobs/{}", job), "get-job-attributes.test"}).text();
        return QRegularExpression(R"(job-state \(enum\) = (\S+))").match(answer).captured(1);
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
    // The label can be out before CUPS has closed the job, so both are awaited before the engine
    // is stopped.
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1 && host.run({"lpstat", "-o"}).output.isEmpty(); }));
    EXPECT_THAT(printer.labels().first().barcodeTexts(), Contains(label.barcode));

    EXPECT_THAT(engine->stop(), Succeeded());
    ASSERT_TRUE(shows(PrinterConnectionStatus::offline));
    engine = startEngine(other, key, true);
    ASSERT_TRUE(shows(PrinterConnectionStatus::online));
    EXPECT_EQ(listed().first().name, share.name);
    // Still one: the queue's return did not print the label again.
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(ConsumerTest, AJobThatBrokeOffAtTheSharingComputerIsSentAgainByNobody) {
    sim::UsbPrinter printer;
    const QString key = printer.serial() + "/usb";
    configuration.devices.velmoraVID = 1;
    auto engine = startEngine(other, key, true);
    startServices(fastClock);
    ASSERT_TRUE(shows(PrinterConnectionStatus::online));
    const QString queue = listed().first().name;

    // Two labels; the first time whole, which tells how far into the second the cable is to be pulled.
    const sample::ShippingLabel label{.pages = 2};
    writeFile(host.home() + "/labels.pdf", label.as(sample::Format::pdf));
    // An ASSERT inside a lambda leaves only the lambda, hence ASSERT_NO_FATAL_FAILURE around each
    // call.
    const auto print = [&] { ASSERT_THAT(host.run({"lp", "-d", queue, host.home() + "/labels.pdf"}), Succeeded()); };
    ASSERT_NO_FATAL_FAILURE(print());
    // Job numbers follow the calls of print(), so a job queued in between would shift them.
    ASSERT_TRUE(eventually([&] { return cupsJobState(1) == "completed"; }));
    const qsizetype whole = printer.received().size();
    printer.forget();
    const auto firstLabels = [&] {
        return std::ranges::count_if(printer.labels(), [&](const sim::Label& printed) {
            return printed.barcodeTexts().contains(label.barcodeOn(0));
        });
    };

    // If both labels take 1000 bytes, the break comes after 750, past the first label's end near
    // 500. The first label is then out, and a job sent again would print it twice.
    printer.setFaults({.resetAfter = whole * 3 / 4});
    ASSERT_NO_FATAL_FAILURE(print());
    ASSERT_TRUE(eventually([&] { return cupsJobState(2) == "aborted"; })) << cupsJobState(2).toStdString();
    ASSERT_EQ(firstLabels(), 1);
    printer.setFaults({});
    EXPECT_THAT(host.run({"lpstat", "-p", queue}).text(), Not(HasText("disabled")));

    // A queue that is stopped with a job in it, however that came about, stays so for the user to decide.
    ASSERT_THAT(host.run({"cupsdisable", queue}), Succeeded());
    ASSERT_NO_FATAL_FAILURE(print());
    ASSERT_TRUE(eventually([&] {
        await(installer().refreshInstalledPrintersStatus());
        return logText("installer.log").contains("stays stopped: it holds a job that may have printed in part");
    }));
    EXPECT_THAT(host.run({"lpstat", "-p", queue}).text(), HasText("disabled"));
    // Job 3 holds the same first label, so a count of one shows that neither it nor job 2 was sent
    // on.
    EXPECT_EQ(cupsJobState(3), "pending");
    EXPECT_EQ(firstLabels(), 1) << "after the share passes";
    EXPECT_THAT(engine->stop(), Succeeded());
}

}

}
