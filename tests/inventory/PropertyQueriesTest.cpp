/*
 * Checks how printers are asked for their ALLCONFIG report and what becomes of the answer. A test
 * gives fake printers on USB or the network a reply, silence or a failure to open, runs a round
 * with query() or statusPass(), and then reads the registry, the log or the commands sent to CUPS.
 * The registry ties rounds together: its entries carry the number of attempts and the mark that
 * properties are verified, so a test that repeats its setup clears it first.
 */
#include "inventory/PropertyQueries.h"

#include "inventory/InventoryTest.h"
#include "link/FirmwareHold.h"
#include "registry/ReportProperties.h"
#include "share/AllConfigCache.h"

#include <future>

namespace corvane::test {

namespace {

constexpr char serial[] = "7731W00001W";
const QByteArray report = "Version: 1.4\r\nWifi: YES\r\nWifi Sta Address: 02:77:31:0f:00:01\r\n" + QByteArray(100, '-');

class Properties : public InventoryTest {
protected:
    void query() {
        // Each call builds a new PropertyQueries, so whatever must last from one round to the
        // next, such as the number of attempts, has to live outside it.
        PropertyQueries({runtime(), platform.facilities(), links, registry, installer.queues}).autoQueryProperties();
        settle();
    }
};

TEST(ReportProperties, AreReadByTheirLabels) {
    const QMap<QString, QString> expected{{"Serial", "AB12"},      {"Firmware", "1.2"},    {"Darkness", "10"},
                                          {"PaperHeight", "2.00"}, {"Speed", ""},          {"WiFiActive", "Off"},
                                          {"WiFiMAC", "0:1"},      {"EthernetMAC", "aa:b"}};
    // An empty value doesn't wipe out an earlier serial, and of Darkness 8 and Density 10 the
    // later wins. The height is 406 dots / 203 dpi = 2.00 inches, while the width, which comes
    // with a unit, is left out. A lone carriage return ends a line too, and a value keeps its own
    // colons.
    EXPECT_EQ(parseAllConfigResponse("SERIAL = AB12\r\nSERIAL =\nBT Version: 1.2\nWifi Versions: 3\n   Darkness: 8\n"
                                     "Density: 10\nLabel Width: 4.00 in\nLabel Height: 406.0\nSpeed:\nWifi : Off\n"
                                     "Wifi Sta Address: 0:1\rMAC Address: aa:b",
                                     203),
              expected);
}

// The report counts dots of the printer's own head, so a 300 dpi printer's 4 inches are 1200 of them.
TEST_F(Properties, TheLabelSizeIsInInchesOfEachPrintersOwnResolution) {
    struct Case {
        const char* serial;
        const char* width;
        const char* height;
    };
    // Both report 1200 by 600 dots. At 300 dpi that is 4.00 by 2.00 inches; at 203 dpi it is 1200
    // / 203 = 5.91 by 600 / 203 = 2.96.
    const Case printers[] = {{"9902F00001U", "4.00", "2.00"}, {"7731R00001U", "5.91", "2.96"}};
    for (const Case& printer : printers) {
        addUSBQueue(printer.serial);
        links.bus.plug(printer.serial)
            .on("ALLCONFIG", "Label Width: 1200\r\nLabel Height: 600.0\r\n" + QByteArray(100, '-'));
    }
    query();

    for (const Case& printer : printers) {
        SCOPED_TRACE(printer.serial);
        const auto entry = registry.find(printer.serial, "USB");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->paperWidth, printer.width);
        EXPECT_EQ(entry->paperHeight, printer.height);
    }
}

TEST_F(Properties, APrinterOnUSBIsReadThereOnlyAndWhatItNeedsIsRecomputed) {
    addNetworkQueue(serial, "192.168.1.21", "Ethernet");
    addUSBQueue(serial);
    const auto& overNetwork = links.network.addPrinter("192.168.1.21", serial);
    links.bus.plug(serial).on("ALLCONFIG", report);
    statusPass();

    EXPECT_THAT(overNetwork.sessions(), IsEmpty());
    // The network entry is filled from the report read over USB, with the MAC's colons turned into
    // dashes and its letters into capitals.
    EXPECT_EQ(registry.find(serial, "LAN")->wifiMAC, "02-77-31-0F-00-01");
    EXPECT_TRUE(AllConfigCache(runtime()).load(serial));
    EXPECT_THAT(installerLog(), HasText("ALLCONFIG verified for 7731W00001W: WiFi=YES, Ethernet=?, BT=?"));
    EXPECT_TRUE(eventually(clock, [&] { return installer.state.unsetPrinters().size() == 1; }));
}

TEST_F(Properties, SilenceCapsANetworkEntryAtOnceAndWedgesAUSBPrinterAtTheFifthTry) {
    addNetworkQueue("7731R00002E", "192.168.1.22");
    links.network.addPrinter("192.168.1.22").fallSilent();
    addUSBQueue(serial);
    auto& printer = links.bus.plug(serial);
    printer.fallSilent();

    // The list is looked at before each query, so it must still be empty after four silent tries
    // and filled by the fifth. The network printer is logged once over all five rounds.
    for (int attempt = 1; attempt <= 5; ++attempt) {
        EXPECT_THAT(installer.state.unresponsivePrinters(), IsEmpty());
        query();
        clock.advance(30s);
    }
    EXPECT_EQ(installer.state.unresponsivePrinters().size(), 1);
    EXPECT_EQ(timesLogged("ALLCONFIG for 7731R00002E"), 1);

    printer.respondWith([](const QByteArray&) { return report; });
    query();
    EXPECT_THAT(installer.state.unresponsivePrinters(), IsEmpty());
}

TEST_F(Properties, APrinterTakingNewFirmwareIsAskedOnlyOnceTheUploadIsOver) {
    addUSBQueue(serial);
    auto& printer = links.bus.plug(serial);
    printer.on("ALLCONFIG", report);
    const FirmwareHold hold(paths, {.serial = serial});
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    query();
    EXPECT_THAT(printer.sessions(), IsEmpty());
    // A round skipped for the upload must not count as a try, or a long upload would bring the
    // printer nearer to being called unresponsive.
    EXPECT_EQ(registry.find(serial, "USB")->allconfigAttempts, 0);

    hold.lift();
    query();
    EXPECT_TRUE(registry.find(serial, "USB")->propertiesVerified);
}

TEST_F(Properties, RoundsThatOverlapDoNotBothAskOnePrinter) {
    addUSBQueue(serial);
    addUSBQueue("7731R00002U");
    links.bus.plug("7731R00002U").fallSilent();

    const PropertyQueries queries({runtime(), platform.facilities(), links, registry, installer.queues});
    // Declared after queries so that it is destroyed first: the destructor of a future from
    // std::async waits for its thread, which still uses queries.
    std::future<void> secondRound;
    links.bus.plug(serial).respondWith([&](const QByteArray&) {
        if (!secondRound.valid()) {
            secondRound = std::async(std::launch::async, [&] { queries.autoQueryProperties(); });
            // The wait has to be bounded. The first round is still inside this callback, so if the
            // second waits for the first, waiting here for its end would never finish.
            secondRound.wait_for(50ms); // Its chance to get ahead.
        }
        return report;
    });
    queries.autoQueryProperties();
    secondRound.get();
    settle();
    // The silent printer stays unverified, so a second round that didn't heed the first would ask
    // it, and log it, again.
    EXPECT_EQ(timesLogged("ALLCONFIG for 7731R00002U"), 1);
}

TEST_F(Properties, AnEntryWithoutASerialTakesOnlyAUsableOne) {
    // An unusable serial is dropped but the rest of the report counts: the entry ends up verified
    // with an empty serial.
    const std::pair<const char*, const char*> cases[] = {{"", ""}, {"../../evil", ""}, {serial, serial}};
    for (const auto& [reported, stored] : cases) {
        SCOPED_TRACE(reported);
        registry.clearAll();
        registry.upsert({.connectionType = "BT"});
        registry.upsert(
            {.connectionType = "WF", .ipAddress = "192.168.1.21", .status = PrinterConnectionStatus::online});
        links.network.addPrinter("192.168.1.21", reported).on("ALLCONFIG", report + "\r\n");
        query();

        const RegistryEntries entries = registry.entries();
        ASSERT_EQ(entries.size(), 2);
        EXPECT_FALSE(entries[0].propertiesVerified);
        EXPECT_TRUE(entries[1].propertiesVerified);
        EXPECT_EQ(entries[1].serialNumber, stored);
    }
}

TEST_F(Properties, ABusyPrinterIsFreedWithoutItsQueueEverRunningIntoTheVoid) {
    const InstalledPrinter printer = addUSBQueue(serial);
    links.bus.plug(serial).on("ALLCONFIG", report);

    struct Case {
        const char* failingTool;
        bool isHeldByAnotherProgram;
        bool wasEnabled;
        QStringList changes;
        bool holdsJob = false; // Ending its backend would end a job in mid-label, which CUPS keeps to send again.
        bool jobComesAtTheStop = false; // One that CUPS would start in the instant between the look and the stop.
    };
    const QString disable = "cupsdisable " + printer.name;
    const QString reject = "cupsreject " + printer.name;
    const QString accept = "cupsaccept " + printer.name;
    // It refuses new jobs for the moment of its stop, which clears the state message that the stop gave.
    const QStringList stop{reject, disable, accept, disable};
    // Sent only if the queue was enabled before and points at its printer. After a failed lpadmin
    // it is withheld, since a queue running into /dev/null would swallow its jobs.
    const QString enable = "cupsenable " + printer.name;
    const QString redirect = compose("lpadmin -p {} -v file:/dev/null", printer.name);
    const QString restore = compose("lpadmin -p {} -v {}", printer.name, printer.deviceURI);
    // A tool that has been made to fail stays so for the cases after it.
    const Case cases[] = {
        {nullptr, false, true, {}},
        {nullptr, true, true, stop + QStringList{redirect, restore, enable}},
        {nullptr, true, true, {reject, accept}, false, true},
        {nullptr, true, false, stop + QStringList{redirect, restore}},
        {"lpadmin", true, true, stop + QStringList{redirect, restore}},
        {"cupsdisable", true, true, {reject, disable, accept, enable}},
        {nullptr, true, true, {}, true},
    };
    for (const Case& each : cases) {
        // Otherwise an entry verified in one case would not be asked again in the next.
        registry.clearAll();
        cups.remove(printer.name);
        addQueue(printer);
        cups.add({.name = printer.name,
                  .uri = printer.deviceURI,
                  .isEnabled = each.wasEnabled,
                  .jobs = each.holdsJob ? QStringList{printer.name + "-1"} : QStringList()});
        if (each.failingTool)
            tools.on(each.failingTool, "busy", 1);
        // A job that slips in around cupsreject has to be noticed before the stop: the queue then
        // accepts again and is never disabled.
        cups.onEachCommand([&](const QString& line) {
            if (each.jobComesAtTheStop && line == reject)
                cups.submit(printer.name, printer.name + "-2", true);
        });
        links.bus.failToOpen(
            serial, {.kind = USBError::Kind::deviceBusy, .isHeldByAnotherProgram = each.isHeldByAnotherProgram});
        tools.forgetRequests();
        query();

        EXPECT_EQ(tools.commandLines().filter(QRegularExpression("^(?!lpstat)")), each.changes);
        // A failing tool doesn't keep the printer from being read: the cases with lpadmin and
        // cupsdisable failing end up verified too.
        EXPECT_EQ(registry.find(serial, "USB")->propertiesVerified,
                  each.isHeldByAnotherProgram && !each.holdsJob && !each.jobComesAtTheStop);
        EXPECT_TRUE(cups.queue(printer.name).isAccepting);
    }
    // The hook refers to the loop's variable, which is gone by now.
    cups.onEachCommand({});
    // Four of the seven cases end a backend: the second, fourth, fifth and sixth.
    EXPECT_EQ(platform.printSystem.endedBackends(), QStringList(4, serial));
}

}

}
