/*
 * Runs the print engine against simulated network and USB printers, sends it jobs over IPP, and
 * compares what the printers took in with what the clients were told. A test creates its printers
 * first, then starts the engine with the network printers and the keys of the queues it will use,
 * and only then prints or sets faults. Since sending blocks until the engine answers, jobs that
 * must overlap with something else run on threads of their own.
 */
#include "core/Compose.h"
#include "label/QueueLanguageStore.h"
#include "system/engine/EngineHostTest.h"

#include <future>

namespace corvane::test {

namespace {

using PrintingTest = EngineHostTest;

TEST_F(PrintingTest, EveryFormatScansInBothLanguagesAtBothResolutionsOverLanAndUSB) {
    sim::NetworkPrinter lan203("10.77.0.2", sim::Identity::ethernet(1));
    sim::NetworkPrinter lan300("10.77.0.3", sim::Identity::highResolution(1));
    sim::UsbPrinter usb203(sim::Identity::usbOnly(2));
    sim::UsbPrinter usb300(sim::Identity::highResolution(2));
    // The keys serve twice, as the queues given to the engine and as the way back to the printer
    // behind each one.
    const QMap<QString, sim::SimulatedPrinter*> printers{{"7731R00001E/lan", &lan203},
                                                         {"9902F00001E/lan", &lan300},
                                                         {"7731R00002U/usb", &usb203},
                                                         {"9902F00002E/usb", &usb300}};
    for (const Service service : {Service::cups, Service::avahi, Service::dbus})
        host.stopService(service); // The engine needs none of them.
    ASSERT_NO_FATAL_FAILURE(startEngine({&lan203, &lan300}, printers.keys()));

    // An ASSERT that fails in here leaves only this lambda, so the remaining queues are still
    // tried.
    const auto printAllFormats = [&](const QString& queue, sim::Language language) {
        sim::SimulatedPrinter& printer = *printers[queue];
        const int dpi = printer.identity().dpi;
        for (const sample::Format format : sample::allFormats) {
            SCOPED_TRACE(compose("{} {}", queue, sample::mimeType(format)).toStdString());
            // Without this the second format would find a count of 2, and the first label in the
            // list would be the previous format's.
            printer.forget();
            const QByteArray document = sample::ShippingLabel{.dpi = dpi}.as(format);
            ASSERT_EQ(IppRequest(IPP_OP_PRINT_JOB, queue).document(document).send().status(), IPP_STATUS_OK);
            ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
            const sim::Label printed = printer.labels().first();
            EXPECT_EQ(printed.language, language);
            // Four by six inches in dots: 812 x 1218 at 203 dpi, 1200 x 1800 at 300 dpi.
            EXPECT_EQ(printed.size, QSize(4 * dpi, 6 * dpi));
            EXPECT_THAT(printed.barcodeTexts(), UnorderedElementsAre(label.barcode, label.qrCode));
            EXPECT_THAT(printer.errors(), IsEmpty());
        }
    };
    for (const QString& queue : printers.keys()) {
        printAllFormats(queue, sim::Language::zpl);
        // Saved while the engine runs: the next job has to pick up the new language without a
        // restart.
        ASSERT_TRUE(
            QueueLanguageStore::save({.language = PrinterLanguage::tspl}, queue, QueueLanguageStore::path(paths)));
        printAllFormats(queue, sim::Language::tspl);
    }
}

TEST_F(PrintingTest, AHundredJobsFromEightClientsEachArriveOnceAndWhole) {
    sim::NetworkPrinter lan("10.77.0.2");
    sim::UsbPrinter usb;
    const QStringList queues{"7731R00001E/lan", "7731R00001U/usb"};
    ASSERT_NO_FATAL_FAILURE(startEngine({&lan}, queues));

    constexpr int jobs = 100;
    const auto labelOf = [](int job) {
        return sample::ShippingLabel{.barcode = compose("JOB{}", job), .qrCode = "parcel", .inches = {3, 4}};
    };
    // Shared by all clients, so each number is handed out once. Every client draws one number too
    // many before it ends, which leaves this at 108.
    std::atomic<int> next = 0;
    std::vector<std::future<void>> clients(8);
    for (auto& client : clients) {
        client = std::async(std::launch::async, [&] {
            for (int job = next++; job < jobs; job = next++) {
                // Even jobs go to the network printer and odd ones to USB, 50 each.
                IppRequest request(IPP_OP_PRINT_JOB, queues[job % 2]);
                EXPECT_EQ(request.document(labelOf(job).as(sample::Format::pdf)).send().status(), IPP_STATUS_OK);
            }
        });
    }
    for (auto& client : clients)
        client.get();

    // In the same order as the queues, because the index below stands for the printer and for the
    // parity of its jobs.
    const sim::SimulatedPrinter* printers[] = {&lan, &usb};
    for (const int index : {0, 1}) {
        const sim::SimulatedPrinter& printer = *printers[index];
        EXPECT_TRUE(eventually([&] { return printer.labelCount() == jobs / 2; }));
        QStringList scanned;
        QStringList expected;
        for (const sim::Label& printed : printer.labels())
            scanned += printed.barcodeTexts();
        for (int job = index; job < jobs; job += 2)
            expected += QStringList{labelOf(job).barcode, "parcel"};
        // Clients race, so the order is open, but a lost or repeated job still shows: USB must
        // have JOB1, JOB3 up to JOB99, and "parcel" 50 times.
        EXPECT_THAT(scanned, testing::UnorderedElementsAreArray(expected));
        EXPECT_THAT(printer.errors(), IsEmpty());
        EXPECT_FALSE(printer.exchangesOverlapped());
    }
}

TEST_F(PrintingTest, AJobUnderWayIsFinishedAndAnsweredBeforeTheEngineStops) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
    printer.setFaults({.bytesPerSecond = 2000});
    auto answer = std::async(std::launch::async, [&] {
        return IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document(pdf).send().status();
    });
    // Stopping before the first bytes arrive would not test a job under way.
    ASSERT_TRUE(eventually([&] { return !printer.received().isEmpty(); }));

    // The fixture's member is null from here on, so nothing later reaches for the stopped engine.
    EXPECT_THAT(std::exchange(engine, nullptr)->stop(), Succeeded());
    EXPECT_EQ(answer.get(), IPP_STATUS_OK);
    EXPECT_TRUE(eventually([&] { return printer.labelCount() == 1; }));
}

TEST_F(PrintingTest, AJobIsAnsweredAsPrintedOnlyOnceThePrinterHasReadItNotWhenItsBuffersHaveTakenIt) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));
    const auto print = [](const QByteArray& text) {
        // The text is copied, since the caller's temporary is gone before the thread has finished
        // with it.
        return std::async(std::launch::async, [text] {
            return IppRequest(IPP_OP_PRINT_JOB, "7731R00001E/lan").document("^XA^FD" + text + "^FS^XZ").send().status();
        });
    };

    // Its network module acknowledges the whole label, and the printer reads none of it: its roll is being changed.
    printer.setFaults({.stalled = true});
    auto lost = print("lost");
    EXPECT_EQ(lost.wait_for(10s), std::future_status::timeout) << "answered before the printer read a byte";
    // Then it is switched off, and what its buffer held is gone.
    printer.lan.refuseConnections();
    EXPECT_NE(lost.get(), IPP_STATUS_OK);
    EXPECT_EQ(printer.labelCount(), 0);

    // A roll change that ends in time: the label prints, and the job is answered as printed.
    printer.lan.refuseConnections(false);
    // The stall set above still holds, so this job gets stuck in the same way until the faults are
    // cleared.
    auto kept = print("kept");
    EXPECT_EQ(kept.wait_for(10s), std::future_status::timeout);
    printer.setFaults({});
    EXPECT_EQ(kept.get(), IPP_STATUS_OK);
    // Checked without waiting: the OK already means that the printer has read the label.
    EXPECT_EQ(printer.labelCount(), 1);
    // value(0) gives an empty label if none was printed, where first() would be invalid on an
    // empty list.
    EXPECT_THAT(printer.labels().value(0).texts, Contains(HasText("kept")));
}

TEST_F(PrintingTest, PassesTheConformanceTestsOfCUPSAndRefusesToRunTwice) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(startEngine({&printer}, {"7731R00001E/lan"}));

    const QString file = saved(host, "label.pdf", pdf);
    const QString report =
        host.run({"ipptool", "-tI", "-f", file, "ipp://[::1]:6311/ipp/print/7731R00001E/lan", "ipp-1.1.test"}).text();
    EXPECT_THAT(report, Not(HasText("[FAIL]")));
    // A report with no results at all would also contain no failure, hence the lower bound.
    EXPECT_GE(report.count("[PASS]"), 24) << report;

    const ProcessResult ppd = host.run({"driverless", "cat", "ipp://127.0.0.1:6311/ipp/print/7731R00001E/lan"});
    // Four by six inches in points, at 72 to the inch.
    EXPECT_THAT(ppd.text(), HasText("PageSize[288 432]"));

    // The fixture's engine still holds the port, so the second one has to give up.
    EXPECT_EQ(host.run({"corvane", "--print-engine"}).exitCode, 1);
    EXPECT_THAT(logText("structured.log"), HasText("Could not start: port 6311"));
}

}

}
