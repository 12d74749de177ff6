#include "core/Compose.h"
#include "core/Logger.h"
#include "queues/Printers.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {
namespace {

class Installation : public QueuesTest {
protected:
    Installation() {
        QObject::connect(&queues.installation, &QueueInstallation::printerInstalled,
                         [this](const QString& serial, const QString& model, const QString& connection) {
                             tracked.append(QStringList{serial, model, connection}.join(u' '));
                         });
    }

    /// "<serial> <queue> <action> <success>: <message>" for each row of the report.
    QStringList scan() {
        await(queues.usbScan.scanAndInstallUSB());
        QStringList rows;
        for (const PrinterInstallResult& row : queues.state.installationResults())
            rows.append(
                compose("{} {} {} {}: {}", row.serialNumber, row.driverName, row.action, row.success, row.message));
        return rows;
    }

    QueueInstallation& installation = queues.installation;
    QStringList tracked;
};

TEST_F(Installation, AServedUSBPrinterGetsAnEngineQueueAndLosesItsStray) {
    serve({{usbOnly, {"usb"}}});
    cups.add({.name = "_TALVORIN_TV", .uri = usbURI(usbOnly)});
    cups.setBuiltDriver(FakeCups::driverlessPPD().replace("*PageSize 4x6", "*PageSize 4x6.Borderless"));

    EXPECT_TRUE(installation.installUSBDriver("7731R", usbOnly));
    EXPECT_THAT(tools.commandLines("lpadmin"),
                ElementsAre("lpadmin -p Velmora-7731R -D Velmora 7731R -E -v " + viaEngine(usbOnly, "usb") +
                                " -m everywhere -u allow:all -o printer-is-shared=false"
                                " -o printer-error-policy=abort-job",
                            "lpadmin -p Velmora-7731R -o PageSize=4x6.Borderless", "lpadmin -x _TALVORIN_TV"));
    EXPECT_THAT(tracked, ElementsAre("7731R00001U 7731R USB"));
}

/// Print dialogs show a queue's location: the model's page on the maker's site, and no made-up one while none is set.
TEST_F(Installation, AUSBQueueShowsTheMakersPageAsItsLocationOnlyWhenTheSiteIsConfigured) {
    serve({{usbOnly, {"usb"}}, {secondUSBOnly, {"usb"}}});
    EXPECT_TRUE(installation.installUSBDriver("7731R", usbOnly));
    EXPECT_EQ(cups.queue("Velmora-7731R").location, "");

    configuration.productPagesURL = "https://labels.example/";
    EXPECT_TRUE(installation.installUSBDriver("7731R", secondUSBOnly));
    EXPECT_EQ(cups.queue("Velmora-7731R-00002U").location, "https://labels.example/7731R");
}

TEST_F(Installation, FallsBackToTheMakersDriverWhenTheEngineCannotTakeThePrinter) {
    EXPECT_TRUE(installation.installUSBDriver("7731R", usbOnly));
    EXPECT_THAT(log.text(), HasText("7731R00001U/usb gets a queue that prints through the maker's driver, not through "
                                    "Corvane's engine: the engine does not answer on port 6311"));
    EXPECT_THAT(log.text(), HasText("V1 fallback 7731R00001U/usb — port 6311: NOT answering"));

    serve({{wired, {"usb", "lan"}}});
    EXPECT_TRUE(installation.installUSBDriver("7731R", secondUSBOnly));
    EXPECT_THAT(log.text(),
                HasText(R"(does not serve this printer yet (it serves ["7731R00001E/lan", "7731R00001E/usb"]))"));

    clock.advance(121s);
    EXPECT_TRUE(installation.installUSBDriver("7731R", wired));
    EXPECT_THAT(log.text(), HasText("engine-serving.json is 121s old"));

    for (const auto& [name, serial] :
         {std::pair{"Velmora-7731R", usbOnly}, {"Velmora-7731R-00002U", secondUSBOnly}, {"Velmora-7731R-USB", wired}}) {
        EXPECT_EQ(cups.uri(name), usbURI(serial));
        EXPECT_EQ(cups.queue(name).ppd, FakeCups::vendorPPD());
    }
    // CUPS's own backends would send a job that broke off again whole under the system's default policy.
    EXPECT_THAT(tools.commandLines("lpadmin"), testing::Each(HasText("-o printer-error-policy=abort-job")));
}

TEST_F(Installation, AnEngineQueueCountsOnlyOnceItHasADriver) {
    serve({{usbOnly, {"usb"}}});
    cups.setBuiltDriver(std::nullopt);
    const EngineQueueRequest request{.name = "Velmora-7731R", .serial = usbOnly, .transport = "usb"};
    EXPECT_FALSE(installation.installEngineQueue(request));
    EXPECT_THAT(cups.names(), IsEmpty());
    EXPECT_THAT(log.text(), HasText("CUPS did not make Velmora-7731R to print through Corvane's engine (lpadmin ended "
                                    "with 1: CUPS built no driver"));

    platform.printSystem.generatedPPD = "*PPD-Adobe: generated";
    EXPECT_TRUE(installation.installEngineQueue(request));
    EXPECT_EQ(cups.queue("Velmora-7731R").ppd, "*PPD-Adobe: generated");
    const QStringList arguments = tools.requests().back().arguments;
    ASSERT_THAT(arguments, Contains("-P"));
    EXPECT_FALSE(QFile::exists(arguments[arguments.indexOf("-P") + 1]));
    // The log names the tool that built the driver on this computer.
    EXPECT_THAT(logText(Logger::fileName), testing::AllOf(HasText("and CUPS's driverless could not build a PPD"),
                                                          HasText("built the PPD with CUPS's driverless")));
}

TEST_F(Installation, NothingIsCreatedWithoutAListingOrFromUnsafeText) {
    serve({{usbOnly, {"usb"}}, {"X/../Y", {"lan"}}});
    EXPECT_FALSE(installation.installUSBDriver("7731R", "A&serial=B"));
    EXPECT_FALSE(installation.installNetworkDriver("7731R", "10.0.0.1/?x", "WiFi"));
    EXPECT_FALSE(installation.installNetworkDriver("../x", "10.0.0.1", "WiFi"));
    EXPECT_FALSE(installation.installEngineQueue({.name = "A", .serial = "X/../Y", .transport = "lan"}));

    tools.timeOut("lpstat");
    links.bus.plug(usbOnly);
    EXPECT_FALSE(queues.naming.printerQueueNames("7731R", usbOnly, "USB"));
    EXPECT_FALSE(installation.installUSBDriver("7731R", usbOnly));
    EXPECT_FALSE(installation.installNetworkDriver("7731R", "10.0.0.1", "WiFi"));
    EXPECT_FALSE(installation.installEngineQueue({.name = "A", .serial = usbOnly, .transport = "usb"}));
    EXPECT_THAT(scan(), ElementsAre("7731R00001U Velmora-7731R Installed false: Installation failed"));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(Installation, NoSecondQueueIsMadeForAPrinterThatHasOneEvenWhileItIsParked) {
    for (const QString& uri : {usbURI(usbOnly), QString("file:///dev/null")}) {
        cups.addVendorQueue("Velmora-7731R-Desk", uri);
        EXPECT_TRUE(installation.installUSBDriver("7731R", usbOnly));
    }
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    EXPECT_THAT(installerLog(), HasText("(WiFi scan in progress)"));
}

TEST_F(Installation, ANetworkPrinterKeepsItsQueueAndASecondGetsItsOwn) {
    EXPECT_TRUE(installation.installNetworkDriver("7731R", "10.0.0.1", "WiFi"));
    EXPECT_EQ(cups.uri("Velmora-7731R-WiFi"), "socket://10.0.0.1");

    serve({{wired, {"lan"}, "10.0.0.2"}, {secondWired, {"lan"}, "10.0.0.3"}});
    EXPECT_TRUE(installation.installNetworkDriver("7731R", "10.0.0.2", "WiFi"));
    EXPECT_TRUE(installation.installNetworkDriver("7731R", "10.0.0.3", "WiFi"));
    EXPECT_EQ(cups.uri("Velmora-7731R-WiFi"), viaEngine(wired, "lan"));
    EXPECT_EQ(cups.uri("Velmora-7731R-WiFi-00002E"), viaEngine(secondWired, "lan"));

    cups.uninstallVendorDriver("9902F");
    EXPECT_FALSE(installation.installNetworkDriver("9902F", "10.0.0.4", "Ethernet"));
    EXPECT_THAT(tracked, ElementsAre("10.0.0.1 7731R WiFi", "7731R00001E 7731R WiFi", "7731R00002E 7731R WiFi"));
}

TEST_F(Installation, APrinterMovedToAnAddressWhereTheEngineServesAnotherGetsNoQueueThere) {
    serve({{wired, {"lan"}, "10.0.0.2"}});
    EXPECT_FALSE(installation.installNetworkDriver("7731R", "10.0.0.2", "WiFi", {}, secondWired));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    EXPECT_THAT(installerLog(), HasText("the print engine serves 7731R00001E at that address"));

    EXPECT_TRUE(installation.installNetworkDriver("7731R", "10.0.0.2", "WiFi", {}, wired));
    EXPECT_TRUE(installation.installNetworkDriver("7731R", "10.0.0.5", "WiFi", {}, secondWired));
    EXPECT_EQ(cups.uri("Velmora-7731R-WiFi"), viaEngine(wired, "lan"));
    EXPECT_EQ(cups.uri("Velmora-7731R-WiFi-00002E"), "socket://10.0.0.5");
    EXPECT_THAT(tracked, ElementsAre("7731R00001E 7731R WiFi", "10.0.0.5 7731R WiFi"));
}

TEST_F(Installation, TheUSBScanReportsEachGenuinePrinter) {
    serve({{usbOnly, {"usb"}}});
    cups.add({.name = "Packing", .uri = usbURI(usbOnly)});
    cups.add({.name = "Velmora-Desk", .uri = usbURI(usbOnly), .description = "Desk", .ppd = FakeCups::vendorPPD()});
    cups.uninstallVendorDriver("7731HG");
    tools.on("lpadmin -p Velmora-9902F", "no", 1);
    links.bus.plug(PrinterInfo{.vid = 0x1234, .pid = 0xB3E8, .serialNumber = secondWired});
    for (const QString serial : {"FAKE", "7731R00001U", "7731H00001P", "9902F00001E", "7731R00001E"})
        links.bus.plug(serial);

    const QStringList rows = scan();
    EXPECT_THAT(rows, ElementsAre("7731R00001U Velmora-Desk Updated true: Updated successfully",
                                  "7731H00001P  Failed false: PPD file not found: 7731HG-Mac-Driver.ppd",
                                  "9902F00001E Velmora-9902F Installed false: Installation failed",
                                  "7731R00001E Velmora-7731R Installed true: Installed successfully"));
    EXPECT_THAT(installerLog(), HasText("USB scan complete. 2/4 printer(s) processed successfully."));
    EXPECT_TRUE(queues.state.scanComplete() && !queues.state.isScanning());
    EXPECT_EQ(cups.uri("Velmora-Desk"), viaEngine(usbOnly, "usb"));
    EXPECT_EQ(cups.queue("Velmora-Desk").description, "Desk");

    EXPECT_EQ(scan().size(), rows.size());
    EXPECT_THAT(installerLog(), HasText("Velmora-Desk already prints through Corvane's engine — nothing to change."));
    EXPECT_THAT(cups.names(), ElementsAre("Packing", "Velmora-7731R-USB", "Velmora-Desk"));
}

TEST_F(Installation, RemovingAllClearsWhatIsKnownAndThenRebuilds) {
    cups.add({.name = "Laser", .uri = "socket://10.0.0.9"});
    cups.add({.name = "Packing", .uri = usbURI(usbOnly)});
    cups.add({.name = "Velmora-Stuck", .uri = "socket://10.0.0.1"});
    tools.on("lpadmin -x Velmora-Stuck", "no", 1);
    registry.upsert({.serialNumber = usbOnly, .connectionType = "USB"});
    queues.state.setInstalledPrinters({{.name = "Packing"}});
    int rebuilds = 0;
    queues.listRebuild.attach([&](ListRebuild::Discovery discovery) {
        rebuilds += discovery == ListRebuild::Discovery::run && queues.state.installedPrinters().isEmpty();
        return clock.delay(1s);
    });

    cups.setRunning(false);
    await(clock, queues.removal.removeAllVelmoraPrinters());
    EXPECT_EQ(registry.entries().size(), 1);

    cups.setRunning(true);
    await(clock, queues.removal.removeAllVelmoraPrinters());
    EXPECT_THAT(cups.names(), ElementsAre("Laser", "Velmora-Stuck"));
    EXPECT_THAT(registry.entries(), IsEmpty());
    EXPECT_THAT(installerLog(), HasText("  → Failed to remove: Velmora-Stuck (exit 1)\nDone. Removed 1 driver(s)"));
    EXPECT_EQ(rebuilds, 1);
}

TEST_F(Installation, AQueueThatWillNotGoIsRememberedUntilItDoes) {
    cups.add({.name = "Twin", .uri = usbURI(usbOnly)});
    tools.on("lpadmin -x", "busy\n", 1);
    queues.removal.deleteCUPSQueue("Twin");
    EXPECT_FALSE(cups.queue("Twin").isEnabled);
    EXPECT_THAT(queues.removal.pendingDeletionQueues(), ElementsAre("Twin"));
    EXPECT_THAT(installerLog(), HasText("[Twin] lpadmin -x exited 1: busy — queue persists"));

    tools.on("lpadmin -x", "");
    queues.removal.deleteCUPSQueue("Twin");
    EXPECT_THAT(queues.removal.pendingDeletionQueues(), IsEmpty());
}

}
}
