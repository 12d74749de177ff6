/*
 * Prints through the background Bluetooth agent, which runs as a separate process for the whole of
 * each test. Jobs reach it through the spool folder: from a CUPS queue on the velble backend, from
 * a queue on the print engine, or straight from a spool writer. A second printer that is heard
 * first checks that jobs go by address and not by order of discovery.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Mac.h"
#include "link/BLESpoolWriter.h"
#include "link/EngineStatusFiles.h"
#include "link/KnownPrinters.h"
#include "sample-label/SampleLabel.h"
#include "system/bluetooth/BluetoothHostTest.h"

namespace corvane::test {

namespace {

class Agent : public BluetoothHostTest {
protected:
    void SetUp() override {
        // Heard after 1 ms against 300 ms for the right one, so that a search meets the wrong
        // printer first.
        bluez->add(wrongPrinter, {.heardAfter = 1ms});
        bluez->add(blePrinter, {.heardAfter = 300ms});
        writeFile(document, shipping.as(sample::Format::pdf));
    }

    void TearDown() override {
        EXPECT_EQ(agent->stop().exitCode, 0);
        // The wrong printer may have been connected to, but no byte may have reached it, whichever
        // test ran.
        EXPECT_EQ(wrongPrinter.received(), "");
        BluetoothHostTest::TearDown();
    }

    void addBackendQueue() {
        // The abort-job policy makes CUPS drop a job whose backend fails. Otherwise a failed job
        // could stay queued, and print() would wait for it in vain.
        ASSERT_THAT(
            host.run({"lpadmin", "-p", "Labels", "-E", "-v", "velble://" + normalizeMac(macOf(blePrinter)).toLower(),
                      "-P", "/usr/share/ppd/corvane/7731HG-Mac-Driver.ppd", "-o", "printer-error-policy=abort-job"}),
            Succeeded());
    }

    /// Returns once CUPS is done with the job.
    void print() {
        ASSERT_THAT(host.run({"lp", "-d", "Labels", document}), Succeeded());
        ASSERT_TRUE(eventually([&] { return host.run({"lpstat", "-o"}).output.isEmpty(); }));
    }

    void expectOneLabelThatScans() {
        EXPECT_THAT(wrongPrinter.sessions(), Not(IsEmpty())) << "it was meant to be met first";
        ASSERT_EQ(blePrinter.labelCount(), 1);
        EXPECT_THAT(blePrinter.labels().first().barcodeTexts(), ElementsAre(shipping.barcode, shipping.qrCode));
        EXPECT_THAT(blePrinter.errors(), IsEmpty());
    }

    const sample::ShippingLabel shipping;
    const QString document = host.home() + "/label.pdf";
    // Starts while the fixture is being built: after the simulated BlueZ of the base class exists,
    // but before SetUp puts the printers in range.
    const std::unique_ptr<Process> agent = host.start({"corvane", "--ble-agent"});
};

}

TEST_F(Agent, ABackendQueuePrintsOnItsOwnPrinterAndAStalledLinkFailsWithoutASecondCopy) {
    addBackendQueue();
    print();
    expectOneLabelThatScans();

    // Clears what the printer has recorded, so the counts below concern the second job alone.
    blePrinter.forget();
    bluez->change(blePrinter, [](sim::BluetoothModule& module) { module.withholdsAcknowledgement = 2; });
    print();
    EXPECT_TRUE(eventually([&] {
        return logText("structured.log").contains("ok=false BLE: printer didn't acknowledge data (link stalled).");
    }));
    EXPECT_TRUE(eventually([&] { return readFile(host.cupsErrorLog()).contains("/velble) stopped with status 1"); }));
    // A single exchange without a label shows that the job was not tried again after the stall.
    EXPECT_EQ(blePrinter.exchanges().size(), 1);
    EXPECT_EQ(blePrinter.labelCount(), 0);
    EXPECT_THAT(QDir(paths.spool).entryList(QDir::Files), IsEmpty());
}

TEST_F(Agent, AnEngineQueuePrintsOnItsOwnPrinter) {
    // Written before the engine starts, so that the engine finds the printer among the known ones.
    ASSERT_TRUE(KnownBluetoothStore::save(KnownBluetoothStore::path(paths),
                                          {{blePrinter.serial(), "7731HG", macOf(blePrinter)}}));
    const auto engine = host.start({"corvane", "--print-engine"});
    // With the "everywhere" model, lpadmin queries the printer while it adds the queue, so the
    // engine must already be serving it.
    ASSERT_TRUE(eventually([&] { return Files::read(EngineServingFile::path(paths)).value_or("").contains("ble"); }));
    ASSERT_THAT(host.run({"lpadmin", "-p", "Labels", "-E", "-m", "everywhere", "-v",
                          compose("ipp://localhost:6311/ipp/print/{}/ble", blePrinter.serial())}),
                Succeeded());
    ASSERT_TRUE(eventually([&] { return host.run({"lpoptions", "-p", "Labels", "-l"}).output.contains("PageSize"); }));

    print();
    expectOneLabelThatScans();
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(Agent, ItStandsBackWhileTheWindowsSpoolRunsAndTakesOverWhenThatIsGone) {
    // Optional, so that the test can end the window's part midway while the agent lives on.
    std::optional<BluetoothClient> window(runtime());
    (*window)->spool.start(BLEPrintSpool::Role::gui);
    ASSERT_TRUE(eventually([&] { return logText("structured.log").contains("(role=agent)"); }));

    const BLESpoolWriter writer(paths.spool, clock);
    QStringList ids;
    const auto printAll = [&](int count) {
        for (int job = 0; job < count; ++job) {
            // Numbering starts at 10, so the twelve jobs run from 10-job to 21-job and their names
            // sort in the order of posting, which the last check compares with the order of
            // printing.
            ids.append(compose("{}-job", 10 + ids.size()));
            ASSERT_TRUE(writer.post(ids.last(), {.mac = macOf(blePrinter), .payload = labelSaying(ids.last())}));
        }
        // Counts the answers to all jobs so far: 10 after the first round, 12 after the second.
        ASSERT_TRUE(eventually([&] { return QDir(paths.spool).entryList({"*.done"}).size() == ids.size(); }));
    };
    printAll(10);
    EXPECT_EQ(log.text().count("ok=true"), 10) << "this process should have printed them all";

    window.reset();
    printAll(2);
    EXPECT_EQ(textsPrintedBy(blePrinter), ids);
}

}
