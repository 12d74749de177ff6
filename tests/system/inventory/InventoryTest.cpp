/*
 * Drives the installer's inventory against simulated printers and CUPS queues, and checks the list
 * that comes out. Each test changes something outside the installer, such as a cable, a queue, an
 * address or a printer's behaviour, then has the list rebuilt or its statuses refreshed and reads
 * the outcome as rows of text. A rebuild deals with the queues themselves, while a status pass
 * updates what is known of the listed ones. Changes that need time to be noticed are polled for,
 * so a single missed answer fails nothing.
 */
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Workers.h"
#include "link/EngineStatusFiles.h"
#include "link/EngineURI.h"
#include "link/LookupSnapshot.h"
#include "printer-sim/LanPort.h"
#include "queues/QueueStop.h"
#include "sample-label/SampleLabel.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QTcpServer>

namespace corvane::test {

namespace {

using Discovery = DriverInstaller::Discovery;

class InventoryOnHost : public SystemAppTest {
protected:
    // Waits for the refresh to end, so the list may be read on the next line.
    void rebuild(Discovery discovery) { await(installer().refreshInstalledPrintersList(discovery)); }

    /// Status passes, one after the other. A busy machine may let an answer miss a pass, as a busy network would.
    [[nodiscard]] bool passesUntil(const std::function<bool()>& condition) {
        // The condition is looked at after a whole pass, so it judges what that pass found and not
        // an older state.
        return eventually([&] {
            await(installer().refreshInstalledPrintersStatus());
            return condition();
        });
    }

    [[nodiscard]] QStringList rows() {
        QStringList texts;
        for (const InstalledPrinter& row : installer().state.installedPrinters())
            texts.append(compose("{} {} {}", row.name, row.serialNumber, toString(row.status)));
        // Sorting frees the comparison from the installer's own order, so expected rows must be
        // written in text order. A space sorts before a hyphen: "Velmora-7731R-LAN 7731R00001E"
        // comes before "Velmora-7731R-LAN-00002E 7731R00002E".
        texts.sort();
        return texts;
    }

    // Compares the whole list, so a surplus row fails as surely as a wrong status. It runs status
    // passes only; a test that expects a new queue has to rebuild first.
    [[nodiscard]] bool shows(const QStringList& expected) {
        return passesUntil([&] { return rows() == expected; });
    }

    // Has an effect only in a test that hands it to startServices().
    FastClock fastClock{4};
};

TEST_F(InventoryOnHost, AFirstScanListsAUSBAndANetworkPrinterOnline) {
    sim::UsbPrinter overUSB;
    const sim::NetworkPrinter onLAN("10.77.0.2", sim::Identity::highResolution());

    await(installer().scanAndInstallUSB());
    // One window of 1500 ms may close before the printer's answer arrives, so the scan is repeated
    // until it finds something.
    ASSERT_TRUE(eventually([&] { return !await(installer().scanAndInstallUDP(1500ms)).isEmpty(); }));
    rebuild(Discovery::run);
    EXPECT_THAT(rows(), ElementsAre("Velmora-7731R 7731R00001U Online", "Velmora-9902F-LAN 9902F00001E Online"));
    EXPECT_THAT(installer().state.unsetPrinters(), IsEmpty());
    EXPECT_EQ(services().lookupTable.find(overUSB.serial(), "USB").value().firmware, "1.0");

    // The two printers go offline for different causes: one loses its cable, while the other stays
    // on the LAN and has only its queue stopped. The reason given contains "idle", so a status
    // judged by that free text would come out wrong.
    overUSB.usb.unplug();
    ASSERT_THAT(host.run({"cupsdisable", "-r", "idle, not printing", "Velmora-9902F-LAN"}), Succeeded());
    EXPECT_TRUE(shows({"Velmora-7731R 7731R00001U Offline", "Velmora-9902F-LAN 9902F00001E Offline"}));
}

TEST_F(InventoryOnHost, AQueueThatCupsStoppedCarriesItsReasonBesideAnOfflineStatusUntilItIsResumed) {
    const sim::UsbPrinter overUSB;
    await(installer().scanAndInstallUSB());
    rebuild(Discovery::skip);
    ASSERT_THAT(rows(), ElementsAre("Velmora-7731R 7731R00001U Online"));
    // On an empty list value(0) yields a default-made entry instead of failing, so the checks of
    // rows() beside it are what prove that the queue is still listed.
    const auto reason = [&] { return installer().state.installedPrinters().value(0).stopReason; };

    // Stopped as the desktop's printer settings stop it: without a reason, for which CUPS says "Paused".
    ASSERT_THAT(host.run({"cupsdisable", "Velmora-7731R"}), Succeeded());
    EXPECT_TRUE(passesUntil([&] { return reason() == "Paused"; }));
    EXPECT_THAT(rows(), ElementsAre("Velmora-7731R 7731R00001U Offline"));
    // The registry keeps the status as it stores it.
    EXPECT_EQ(services().lookupTable.find(overUSB.serial(), "USB").value().status, PrinterConnectionStatus::offline);

    // The queue is stopped already, so only the reason changes here. It must replace "Paused"
    // although the status stays Offline, and then come through a rebuild too.
    ASSERT_THAT(host.run({"cupsdisable", "-r", "Cover open", "Velmora-7731R"}), Succeeded());
    EXPECT_TRUE(passesUntil([&] { return reason() == "Cover open"; }));
    rebuild(Discovery::skip);
    EXPECT_EQ(reason(), "Cover open");

    ASSERT_THAT(host.run({"cupsenable", "Velmora-7731R"}), Succeeded());
    EXPECT_TRUE(passesUntil([&] { return !reason(); }));
    EXPECT_THAT(rows(), ElementsAre("Velmora-7731R 7731R00001U Online"));
}

TEST_F(InventoryOnHost, ThreeQueuesOnOneEngineURIBecomeOneAndSurviveAStoppedCups) {
    // After -p, the option -E enables the queue and lets it accept jobs; placed before -p it would
    // ask for encryption instead. All three queues get the same URI, which makes them duplicates.
    for (const char* name : {"Dock", "Velmora-7731R-Old", "Velmora-7731R"})
        ASSERT_THAT(host.run({"lpadmin", "-p", name, "-E", "-v", EngineURI{"7731R00001U", "usb"}.localURI()}),
                    Succeeded());
    rebuild(Discovery::skip);
    // The queue with the plain name is kept although it was added last. It is Offline because this
    // test plugs in no printer.
    EXPECT_THAT(rows(), ElementsAre("Velmora-7731R 7731R00001U Offline"));
    // Asks CUPS itself, as the other two queues must be gone from there and not just hidden from
    // the list.
    EXPECT_EQ(host.run({"lpstat", "-e"}).output, "Velmora-7731R\n");

    const QList<InstalledPrinter> listed = installer().state.installedPrinters();
    const QByteArray saved = readFile(LookupSnapshot::path(paths));
    // Without this check, two empty reads would compare equal at the end and prove nothing.
    ASSERT_THAT(saved, HasText("Velmora-7731R"));
    // With CUPS down the queues cannot be read. That must not pass for "there are no queues",
    // which would empty both the list and the saved snapshot.
    host.stopService(Service::cups);
    rebuild(Discovery::run);
    EXPECT_EQ(installer().state.installedPrinters(), listed);
    EXPECT_EQ(readFile(LookupSnapshot::path(paths)), saved);
}

TEST_F(InventoryOnHost, AFrozenPrinterIsLeftAloneByBothHostsUntilItAnswersAgain) {
    const QString ip = "10.77.0.2";
    sim::NetworkPrinter printer(ip);
    const Host other("host-b", "10.77.0.101");
    startServices(fastClock);
    ASSERT_TRUE(
        eventually([&] { return !await(onWorker([&] { return installer().scanners.udp.discover(4s); })).isEmpty(); }));
    rebuild(Discovery::skip);
    // The printer must have answered discovery before it freezes, so that its later silence is a
    // change from a known state.
    ASSERT_TRUE(passesUntil([&] { return services().links.state.hasAnsweredDiscovery(ip); }));

    // The other host makes no scan of its own here. It gets this host's snapshot, which must be in
    // place before its engine starts.
    writeFile(LookupSnapshot::path(other.paths()), readFile(LookupSnapshot::path(paths)));
    const auto engine = other.start({"corvane", "--print-engine"});
    ASSERT_TRUE(eventually([&] { return !EngineServingFile::load(EngineServingFile::path(other.paths())).isEmpty(); }));
    // Reads the other host's own state file. Without a "frozen" object there, toObject() gives an
    // empty one and the answer is false.
    const auto otherKnowsItFrozen = [&] {
        const QJsonValue marks = Json::readFile(other.paths().supportFile("printer-link-state.json"));
        return marks["frozen"].toObject().contains(ip);
    };

    printer.setFaults({.frozen = true});
    ASSERT_TRUE(shows({"Velmora-7731R-LAN 7731R00001E Offline"}));
    EXPECT_EQ(installer().state.unresponsivePrinters().size(), 1);
    ASSERT_TRUE(eventually(otherKnowsItFrozen));

    // Clears the printer's record, so the count of sessions further down covers only what is tried
    // while it is frozen.
    printer.forget();
    EXPECT_FALSE(await(services().printerManager.sendCommandTo({printer.serial(), ip}, "SELFTEST")).ok);
    const QString document = other.home() + "/label.pdf";
    writeFile(document, sample::ShippingLabel().as(sample::Format::pdf));
    other.run({"ipptool", "-f", document, EngineURI{printer.serial(), "lan"}.localURI(), "print-job.test"});
    // The refusal in the log shows that the other host's engine has dealt with the job. Counting
    // sessions before that could miss a late connection.
    EXPECT_TRUE(eventually(
        [&] { return Files::read(other.paths().logFile(Logger::fileName)).value_or("").contains("not responding"); }));
    rebuild(Discovery::run);
    EXPECT_THAT(rows(), ElementsAre("Velmora-7731R-LAN 7731R00001E Offline"));
    // The command from this host, the job on the other and the rebuild with discovery must all
    // have left the printer without a single connection.
    EXPECT_EQ(printer.sessions().size(), 0);

    // An empty set of faults lifts the freeze. Both hosts must then drop their marks, here through
    // the status passes and there in the state file.
    printer.setFaults({});
    EXPECT_TRUE(shows({"Velmora-7731R-LAN 7731R00001E Online"}));
    EXPECT_THAT(installer().state.unresponsivePrinters(), IsEmpty());
    EXPECT_TRUE(eventually([&] { return !otherKnowsItFrozen(); }));
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(InventoryOnHost, AQueueWaitsForItsPrinterWhileAnotherHoldsItsAddress) {
    sim::NetworkPrinter first("10.77.0.2");
    ASSERT_TRUE(eventually([&] { return !await(installer().scanAndInstallUDP(1500ms)).isEmpty(); }));
    const QString firstQueue = "Velmora-7731R-LAN";
    // The first queue already has the plain name, so the second one has the end of its serial
    // number added: 7731R00002E gives the suffix 00002E.
    const QString secondQueue = "Velmora-7731R-LAN-00002E";

    first.lan.unplug();
    sim::NetworkPrinter second("10.77.0.2", sim::Identity::ethernet(2));
    ASSERT_TRUE(eventually([&] {
        rebuild(Discovery::run);
        return rows().contains(secondQueue + " 7731R00002E Online");
    }));
    rebuild(Discovery::run);
    EXPECT_THAT(rows(), ElementsAre(firstQueue + " 7731R00001E Offline", secondQueue + " 7731R00002E Online"));
    // Each rebuild tidies the queues, and neither is taken for a duplicate of the other.
    EXPECT_EQ(logText(InstallerLog::fileName).count(compose("Installing {} ", secondQueue)), 1);

    const sample::ShippingLabel label;
    const QString document = host.home() + "/label.pdf";
    writeFile(document, label.as(sample::Format::pdf));
    // This job belongs to the absent printer, while the address its queue was made for now leads
    // to the other one. The rebuild that follows must not let it print there.
    ASSERT_THAT(host.run({"lp", "-d", firstQueue, document}), Succeeded());
    rebuild(Discovery::run);

    // The address is changed before the cable goes in, as the old one is still taken by the second
    // printer.
    first.lan.moveTo("10.77.0.3");
    first.lan.plugIn();
    // A rebuild has to find the printer by its serial at the new address, lead the queue there and
    // let the waiting job go.
    EXPECT_TRUE(eventually([&] {
        rebuild(Discovery::run);
        return first.labelCount() == 1;
    }));
    EXPECT_THAT(first.labels()[0].barcodeTexts(), Contains(label.barcode));
    EXPECT_EQ(second.labelCount(), 0);
    EXPECT_EQ(host.run({"lpstat", "-v", firstQueue}).text(), "device for " + firstQueue + ": socket://10.77.0.3\n");
    EXPECT_TRUE(shows({firstQueue + " 7731R00001E Online", secondQueue + " 7731R00002E Online"}));
}

/// A queue that the scan made to hold its jobs for the engine, which then never serves its printer: the user's job is
/// not kept for ever, but printed through the maker's driver once the queue has held it for a while, and once.
TEST_F(InventoryOnHost, AQueueHeldForAnEngineThatNeverServesItsPrinterPrintsThroughTheMakersDriverInTheEnd) {
    FastClock tenfold{10};
    startServices(tenfold);
    const sim::NetworkPrinter printer("10.77.0.2");
    auto engine = std::make_unique<QTcpServer>(); // Answers on the engine's port, and serves no printer.
    // The port must be open before the scan, because the scan then makes the queue stopped, with
    // awaitingEngine as its reason.
    ASSERT_TRUE(engine->listen(QHostAddress::Any, EngineURI::port));
    ASSERT_TRUE(eventually([&] { return !await(installer().scanAndInstallUDP(1500ms)).isEmpty(); }));
    const QString queue = "Velmora-7731R-LAN";
    CupsTools& cups = installer().queues.cups.tools;
    ASSERT_EQ(cups.queueStop(queue), (QueueStop::State{true, QueueStop::awaitingEngine}));
    rebuild(Discovery::skip);

    const sample::ShippingLabel label;
    writeFile(host.home() + "/label.pdf", label.as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", queue, host.home() + "/label.pdf"}), Succeeded());
    engine.reset(); // And now it is gone, too.
    EXPECT_TRUE(passesUntil([&] { return printer.labelCount() > 0; }));
    // A queue whose state cannot be read counts as stopped here, so a failed read fails the check
    // instead of passing it.
    EXPECT_FALSE(cups.queueStop(queue).value_or(QueueStop::State{true}).isStopped);
    EXPECT_THAT(log.text(), HasText(queue + " held its jobs for 120 s, and the print engine has not taken it over"));
    // The job list must be empty before the labels are counted. The wait above ends at the first
    // label, and a second copy could still be on its way.
    EXPECT_TRUE(passesUntil([&] { return cups.lpstat({"-o"}).output.isEmpty(); }));
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_THAT(printer.labels()[0].barcodeTexts(), Contains(label.barcode));
}
}

}
