/*
 * Runs the queue code against a live CUPS scheduler, with simulated printers behind it and, in
 * most tests, the print engine running as a user service. A queue typically starts out leading
 * straight to its printer; a migration run then points it at the engine once the engine serves
 * that printer. The tests check what CUPS itself reports, such as URI, PPD and stop reason, and
 * what the printer finally printed. The engine is a separate process, so its effects are waited
 * for with eventually() before they are checked.
 */
#include "kit/HostTest.h"
#include "label/LabelSizeStore.h"
#include "link/EngineStatusFiles.h"
#include "link/EngineURI.h"
#include "link/Links.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "queues/PPDText.h"
#include "queues/Printers.h"
#include "queues/QueueServices.h"
#include "queues/QueueStop.h"
#include "registry/PrinterLookupTable.h"
#include "sample-label/SampleLabel.h"
#include "services/AgentInstallers.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

namespace corvane::test {
namespace {

const QString address = "10.77.0.2";
const QString lanQueue = "Velmora-7731R-Ethernet";

/// The bus must be there before the first program or library looks for it.
struct WithUsbBus {
    WithUsbBus() { sim::prepareUsbBus(); }
};

// Bases are built in the order listed, so WithUsbBus must stay ahead of HostTest and of the
// members below.
class RealCups : private WithUsbBus, public HostTest {
protected:
    void TearDown() override {
        // Unloading is needed, not just a kill: a loaded engine that dies is started again.
        platform.agents.unload(AgentLabel::printEngine);
        HostTest::TearDown();
    }

    void startEngine() { PrintEngineAgentInstaller::ensureInstalled(platform.agents, testhost::program("corvane")); }

    bool isServed(const QString& key) {
        // An answering engine may not have picked up a new printer yet, so its list of keys is
        // asked as well. A key is the serial and the link, such as wired + "/lan".
        return eventually([&] { return queues.engine.isAnswering() && queues.engine.servingKeys().contains(key); });
    }

    bool installOnTheLAN() {
        // The engine learns of a network printer from the registry, so this entry is what later
        // lets it serve the queue. Model and link give the queue its name: "7731R" and "Ethernet"
        // become lanQueue.
        registry.upsert({.serialNumber = wired, .model = "7731R", .connectionType = "LAN", .ipAddress = address});
        return queues.installation.installNetworkDriver("7731R", address, "Ethernet");
    }

    qint64 enginePID() {
        // 0 stands for a missing health file as well as for one without a process id, so callers
        // must rule it out before they send a signal.
        return EngineHealthFile::load(EngineHealthFile::path(paths)).value_or(EngineHealthRecord()).pid.value_or(0);
    }

    QString ppd(const QString& queue) { return platform.printSystem.queuePPD(queue).text(); }
    QString rollback(const QString& name) {
        return QString::fromLatin1(readFile(paths.supportFile("queue-rollback/" + name)));
    }

    // A failed ASSERT in here ends this helper, not the test that called it. Empty options send
    // the document to the default queue.
    void expectPrints(const QStringList& options, const sim::SimulatedPrinter& printer,
                      const sample::ShippingLabel& label = {}) {
        const QString document = host.home() + "/label.pdf";
        const int before = printer.labelCount();
        writeFile(document, label.as(sample::Format::pdf));
        ASSERT_THAT(host.run(QStringList("lp") + options + QStringList(document)), Succeeded());
        // Waiting for the empty queue as well lets a repeated job show up, which the exact count
        // below then catches.
        ASSERT_TRUE(eventually([&] { return printer.labelCount() > before && cups.lpstat({"-o"}).output.isEmpty(); }));
        EXPECT_EQ(printer.labelCount(), before + 1);
        EXPECT_THAT(printer.labels().last().barcodeTexts(), Contains(label.barcode));
    }

    // Each member is built from ones above it, and cups refers into queues, so this order has to
    // stay.
    SystemPlatform backEnds{runtime()};
    Platform platform = backEnds.facilities();
    SystemLinks links{runtime()};
    PrinterLookupTable registry{runtime()};
    QueueServices queues{runtime(), platform, links, registry};
    CupsTools& cups = queues.cups.tools;
};

TEST_F(RealCups, AQueueMovesToTheEngineUnderItsNameAndPrintsAlsoAfterTheEngineWasKilled) {
    const sim::NetworkPrinter printer(address);
    ASSERT_TRUE(installOnTheLAN());
    const QString vendorPPD = ppd(lanQueue);
    ASSERT_TRUE(isV1PPD(vendorPPD));

    startEngine();
    await(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::launch));
    EXPECT_EQ(cups.listQueues(), (QueueList{{lanQueue, viaEngine(wired, "lan")}}));
    EXPECT_EQ(cups.queueDescription(lanQueue), "Velmora 7731R Ethernet");
    EXPECT_THAT(ppd(lanQueue), HasText("IPP Everywhere"));
    // The migration saves the former URI, with a line break, and the former PPD under the queue's
    // name, which is what a way back needs.
    EXPECT_EQ(rollback(lanQueue + ".uri"), "socket://10.77.0.2\n");
    EXPECT_EQ(rollback(lanQueue + ".ppd"), vendorPPD);
    EXPECT_THAT(log.text(), HasText("launch — port 6311: answering"));
    expectPrints({"-d", lanQueue}, printer);

    const qint64 killed = enginePID();
    ASSERT_GT(killed, 0);
    ::kill(static_cast<pid_t>(killed), SIGKILL);
    // An id of 0 also differs from the killed one, so the first wait may end before a new engine
    // has reported itself; isServed then waits until one answers for this printer.
    ASSERT_TRUE(eventually([&] { return enginePID() != killed; }) && isServed(wired + "/lan"));
    expectPrints({"-d", lanQueue}, printer);
}

/// The engine serves a network printer once the registry names it, which discovery does after it made the queue.
TEST_F(RealCups, ANewNetworkQueueThatTheEngineDoesNotServeYetHoldsItsJobsUntilItLeadsToTheEngine) {
    const sim::NetworkPrinter printer(address);
    startEngine();
    // Just after a tick of the engine, so that the next one, 5 s later, comes after the queue is made.
    const QString serving = EngineServingFile::path(paths);
    ASSERT_TRUE(eventually([&] { return queues.engine.isAnswering() && QFile::exists(serving); }));
    ASSERT_TRUE(installOnTheLAN());
    ASSERT_EQ(cups.queueURI(lanQueue), "socket://" + address);
    // The queue is stopped but still accepts jobs, so what is sent now is held in line. The stop
    // reason records what it waits for.
    EXPECT_EQ(cups.queueStop(lanQueue), (QueueStop::State{true, QueueStop::awaitingEngine}));
    // Made again, as the Wi-Fi set-up does, it goes on waiting.
    ASSERT_TRUE(queues.installation.installNetworkDriver("7731R", address, "Ethernet"));
    EXPECT_EQ(cups.queueStop(lanQueue), (QueueStop::State{true, QueueStop::awaitingEngine}));

    const QString document = host.home() + "/label.pdf";
    writeFile(document, sample::ShippingLabel().as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", lanQueue, document}), Succeeded()) << "it takes jobs meanwhile";
    // Ten seconds cover at least one tick of the engine, so the engine may well serve the printer
    // by now; the queue must still hold its job until a migration run moves it. When all is well,
    // this wait takes its full time.
    EXPECT_FALSE(eventually([&] { return printer.labelCount() > 0; }, 10s)) << "printed past the engine";

    ASSERT_TRUE(isServed(wired + "/lan"));
    await(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::afterFullRefresh));
    EXPECT_EQ(cups.queueURI(lanQueue), viaEngine(wired, "lan"));
    ASSERT_TRUE(eventually([&] { return printer.labelCount() > 0 && cups.lpstat({"-o"}).output.isEmpty(); }));
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_FALSE(cups.queueStop(lanQueue).value().isStopped);
    expectPrints({"-d", lanQueue}, printer);
}

TEST_F(RealCups, AQueueKeepsItsURIAndPPDWhenTheEngineDescribesNoPrinter) {
    const sim::NetworkPrinter printer(address);
    ASSERT_TRUE(installOnTheLAN());
    const QString vendorPPD = ppd(lanQueue);

    // The listener takes the engine's port, so startEngine() must not be called in this test.
    QTcpServer brokenEngine;
    ASSERT_TRUE(brokenEngine.listen(QHostAddress::Any, EngineURI::port));
    QObject::connect(&brokenEngine, &QTcpServer::newConnection, [&] {
        QTcpSocket* client = brokenEngine.nextPendingConnection();
        // The first bytes of any request bring the 404, whatever was asked for.
        QObject::connect(client, &QTcpSocket::readyRead, client, [client] {
            client->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            client->disconnectFromHost();
        });
    });
    // The serving file claims that the printer is served, so the migration attempts the move and
    // fails only when it asks the engine to describe the printer.
    ASSERT_TRUE(EngineServingFile::save(EngineServingFile::path(paths), {{wired, {"lan"}, address}}));

    await(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::afterFullRefresh));
    // The log shows that the queue had already been given the engine's URI, so the old one checked
    // below was put back, not merely left alone.
    EXPECT_THAT(log.text(), HasText("uri now '" + viaEngine(wired, "lan") + "'); restored V1."));
    EXPECT_EQ(cups.queueURI(lanQueue), "socket://10.77.0.2");
    EXPECT_EQ(ppd(lanQueue), vendorPPD);
    expectPrints({"-d", lanQueue}, printer);
}

TEST_F(RealCups, AQueueWaitingForItsPrinterIsNotHandedToTheOneAtItsAddressAndNoStoppedQueueIsEnabled) {
    const sim::NetworkPrinter newcomer(address, sim::Identity::ethernet(2));
    ASSERT_TRUE(installOnTheLAN());
    const QString vendorPPD = ppd(lanQueue);
    // The first printer left the address, and discovery stopped its queue when the second answered there.
    const PrinterLookupEntry left =
        registry.upsert({.serialNumber = wired, .model = "7731R", .connectionType = "LAN", .printerName = lanQueue});
    // The entry loses the address that installOnTheLAN() recorded, while the queue's URI still
    // leads there: going by the address alone would give this queue to the newcomer.
    registry.updateEntry(left.id(), [](PrinterLookupEntry& entry) { entry.ipAddress.clear(); });
    ASSERT_TRUE(cups.cupsdisable(lanQueue, QueueStop::awaitingPrinter).succeeded());
    // The second printer's own queue, which the user paused.
    const QString ownQueue = "Velmora-7731R-Ethernet-00002E";
    registry.upsert({.serialNumber = secondWired,
                     .model = "7731R",
                     .connectionType = "LAN",
                     .printerName = ownQueue,
                     .ipAddress = address,
                     .ethernetMAC = "02-77-31-0E-00-02"});
    // With the vendor's PPD and a socket URI, this queue is set up like one that the migration
    // would normally move, so its pause is what holds it back.
    writeFile(host.home() + "/vendor.ppd", vendorPPD.toLatin1());
    ASSERT_TRUE(cups.lpadmin({"-p", ownQueue, "-E", "-v", "socket://" + address, "-P", host.home() + "/vendor.ppd"})
                    .succeeded());
    ASSERT_TRUE(cups.cupsdisable(ownQueue).succeeded());
    // Without a reason of its own, cupsdisable leaves "Paused", which tells the user's stop from
    // those marked awaitingEngine or awaitingPrinter.
    ASSERT_EQ(cups.queueStop(ownQueue), (QueueStop::State{true, "Paused"}));

    startEngine();
    ASSERT_TRUE(isServed(secondWired + "/lan"));
    // Both queues lead to an address that the engine serves, yet neither may move: one belongs to
    // another printer, the other is paused.
    await(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::launch));
    EXPECT_EQ(cups.queueURI(lanQueue), "socket://" + address);
    EXPECT_EQ(ppd(lanQueue), vendorPPD);
    EXPECT_EQ(cups.queueStop(lanQueue), (QueueStop::State{true, QueueStop::awaitingPrinter}));
    EXPECT_THAT(log.text(), HasText(lanQueue + " leads to an address that another printer holds now, but belongs to " +
                                    wired + " — not handed over."));
    EXPECT_EQ(cups.queueURI(ownQueue), "socket://" + address) << "moved, CUPS would start its jobs";
    EXPECT_EQ(cups.queueStop(ownQueue), (QueueStop::State{true, "Paused"}));
    EXPECT_EQ(newcomer.labelCount(), 0);

    // Enabling the queue removes the obstacle, and the next run moves it. The other one stays put,
    // since its own printer is still away.
    ASSERT_TRUE(cups.cupsenable(ownQueue).succeeded());
    await(queues.migrationRun.migrateV1QueuesIfNeeded(MigrationReason::afterFullRefresh));
    EXPECT_EQ(cups.queueURI(ownQueue), viaEngine(secondWired, "lan")) << "once the user lets its jobs go";
    EXPECT_EQ(cups.queueURI(lanQueue), "socket://" + address);
}

TEST_F(RealCups, APrinterPluggedInGetsAnEngineQueueThatTakesAStraysPlaceAsTheDefault) {
    const QString stray = "_TALVORIN_TV_7731R";
    // The stray leads to the very printer that is plugged in below, and as the default it would
    // receive each job sent without a queue name.
    ASSERT_TRUE(cups.lpadmin({"-p", stray, "-E", "-v", usbURI(usbOnly)}).succeeded());
    ASSERT_TRUE(cups.lpadmin({"-d", stray}).succeeded());
    startEngine();
    // The engine has to be up before the printer appears, so that this is a plug-in it witnesses
    // and not a printer found at its start.
    ASSERT_TRUE(eventually([&] { return enginePID() != 0; }));

    const sim::UsbPrinter printer;
    // No scan is called from here. The log line about the default is awaited first, so that the
    // list below is not read halfway through the change.
    ASSERT_TRUE(eventually([&] { return logText(Logger::fileName).contains("default restored to Velmora-7731R"); }));
    EXPECT_EQ(cups.listQueues(), (QueueList{{"Velmora-7731R", viaEngine(usbOnly, "usb")}}));
    EXPECT_EQ(cups.defaultQueue(), "Velmora-7731R");
    expectPrints({}, printer);
}

TEST_F(RealCups, TheSizePrintedLastBecomesTheDefaultAndThePaperListFollowsTheLabelSizes) {
    const sim::UsbPrinter printer;
    const QString queue = "Velmora-7731R";
    startEngine();
    ASSERT_TRUE(isServed(usbOnly + "/usb"));
    await(queues.usbScan.scanAndInstallUSB());
    ASSERT_EQ(cups.queueURI(queue), viaEngine(usbOnly, "usb"));
    // Sizes are in points, 72 to the inch: 288 by 432 is 4 by 6 inches.
    EXPECT_EQ(currentDefaultPageSize(ppd(queue)), pageSizeName(ppd(queue), {288, 432}).value());

    const QString square = pageSizeName(ppd(queue), {288, 288}).value();
    expectPrints({"-d", queue, "-o", "PageSize=" + square}, printer, {.inches = {4, 4}});
    // The new default is not tied to the end of the print job, so it is waited for.
    EXPECT_TRUE(eventually([&] { return currentDefaultPageSize(ppd(queue)) == square; }));

    // 252 by 360 points is 3.5 by 5 inches, the size added next; it must be absent first, or
    // finding it later would prove nothing.
    ASSERT_FALSE(pageSizeName(ppd(queue), {252, 360}));
    ASSERT_TRUE(LabelSizeStore(runtime()).addCustom("Tote", 3.5, 5));
    // The list is empty here, where the PPD gains a size, and again below, where nothing changed,
    // so it does not name the queues that were altered.
    EXPECT_EQ(queues.migration.refreshEngineQueues(usbOnly), QStringList());
    EXPECT_TRUE(pageSizeName(ppd(queue), {252, 360}));
    EXPECT_EQ(queues.migration.refreshEngineQueues(usbOnly), QStringList()) << "with nothing changed";
    EXPECT_THAT(ppd(queue), HasText("IPP Everywhere"));
}

TEST_F(RealCups, RemovingAllLeavesOtherQueuesAndAStoppedSchedulerIsNotAnEmptyOne) {
    EXPECT_EQ(cups.listQueues(), QueueList());
    ASSERT_TRUE(installOnTheLAN() && queues.installation.installUSBDriver("7731R", usbOnly));
    ASSERT_TRUE(cups.lpadmin({"-p", "Office-Laser", "-E", "-v", "socket://10.77.0.9"}).succeeded());
    // This points the USB queue just installed at /dev/null, which makes it parked; the removal
    // has to find it without a printer URI to go by.
    ASSERT_TRUE(cups.lpadmin({"-p", "Velmora-7731R", "-v", "file:/dev/null"}).succeeded());
    EXPECT_TRUE(findQueue(cups.listQueues().value(), "Velmora-7731R").value().isParked());

    await(queues.removal.removeAllVelmoraPrinters());
    EXPECT_EQ(cups.listQueues(), (QueueList{{"Office-Laser", "socket://10.77.0.9"}}));
    // A newly made table is asked, so the check does not rest on what the registry member holds in
    // memory.
    EXPECT_THAT(PrinterLookupTable(runtime()).entries(), IsEmpty());

    host.stopService(Service::cups);
    // No value at all means that CUPS could not be asked, unlike the empty list at the start of
    // this test. A caller that mixed them up would take every queue for deleted.
    EXPECT_FALSE(cups.listQueues());
}

}
}
