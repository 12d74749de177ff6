/*
 * Runs DNS-SD scans against a faked network, Bonjour daemon and CUPS, and checks which print
 * queues exist afterwards. A test announces services, decides which addresses answer, sets the
 * queues beforehand, then compares the summary rows and the queues that result. The tests turn on
 * when an announcement may create a queue, move an existing one to a new address, or must leave it
 * alone. The fakes live as long as a test, so scans in one test build on what earlier ones left.
 */
#include "core/Compose.h"
#include "discovery/fakes/DiscoveryTest.h"
#include "kit/ForeignWords.h"

namespace corvane::test {

namespace {

constexpr char plainQueue[] = "Velmora-7731R-Bonjour";

QString ippURI(const QString& ip, const QString& serial) {
    return compose("ipp://{}:631/ipp/print/{}", ip, serial);
}

class BonjourScan : public DiscoveryTest {
protected:
    QStringList scan() { return summaries(scanners.bonjour.scanAndInstall(5s)); }

    /// The owner's choice: a queue whose printer's MAC is not known follows an announcement of its serial.
    void allowMovesBySerial() { writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n"); }

    BonjourService serviceAt(const QString& ip, const QString& serial) {
        const QString host = QString(ip).replace(u'.', u'-') + ".local";
        platform.network.hosts.insert(host, ip);
        return {.name = "velmora at " + ip, .host = host, .port = 631, .txt = {{"usb_SER", serial}}};
    }
};

TEST_F(BonjourScan, EachPrinterEndsWithItsOwnQueueAndLeavesOthersAlone) {
    const QString here = "10.0.0.1";
    const QString serial = "7731R00001E";
    const CupsQueue created{plainQueue, ippURI(here, serial)};
    // The plain name may be taken by a twin; the queue then gets the last six characters of the
    // serial, here 00001E.
    const CupsQueue suffixed{"Velmora-7731R-Bonjour-00001E", created.uri};
    const CupsQueue neighbour{"Desk", "socket://10.0.0.12"};
    const CupsQueue byHand{"Desk", "socket://10.0.0.1:9100"};
    const CupsQueue twin{plainQueue, ippURI("10.0.0.9", "7731R00002E")};
    const CupsQueue namelessTwin{plainQueue, ippURI("10.0.0.12", "")};
    const CupsQueue onEngine{plainQueue, "ipp://localhost:6311/ipp/print/7731R00001E/lan"};
    const struct {
        QString serial;
        bool answers;
        QueueList before;
        const char* row;
        QueueList after;
    } cases[] = {
        {serial, true, {neighbour}, "ok 10.0.0.1: Auto-discovered via DNS-SD", {neighbour, created}},
        {serial, false, {}, "failed 10.0.0.1: Printer not reachable on network", {}},
        {serial, true, {byHand}, "ok 10.0.0.1: Already installed", {byHand}},
        {serial, false, {byHand}, "failed 10.0.0.1: Printer not reachable on network", {byHand}},
        {serial, true, {onEngine}, "ok 10.0.0.1: Already installed", {onEngine}},
        {serial, true, {{plainQueue, ippURI("10.0.0.9", serial)}}, "ok 10.0.0.1: Queue URI updated", {created}},
        {serial, true, {twin}, "ok 10.0.0.1: Auto-discovered via DNS-SD", {twin, suffixed}},
        {serial,
         true,
         {twin, {suffixed.name, ippURI("10.0.0.8", serial)}},
         "ok 10.0.0.1: Queue URI updated",
         {twin, suffixed}},
        {"",
         true,
         {{plainQueue, ippURI("10.0.0.9", "")}},
         "ok 10.0.0.1: Queue URI updated",
         {{plainQueue, ippURI(here, "")}}},
        {"",
         true,
         {namelessTwin},
         "ok 10.0.0.1: Auto-discovered via DNS-SD",
         {namelessTwin, {"Velmora-7731R-Bonjour-1", ippURI(here, "")}}},
    };
    links.network.addPrinter("10.0.0.12");
    allowMovesBySerial();
    for (const auto& scenario : cases) {
        SCOPED_TRACE(compose("case {}", &scenario - cases));
        platform.bonjour.setServices({serviceAt(here, scenario.serial)});
        setCupsQueues(scenario.before);
        // The fake network outlives a case, so the printer has to be taken away explicitly where
        // the case wants it unreachable.
        if (scenario.answers)
            links.network.addPrinter(here);
        else
            links.network.remove(here);

        EXPECT_THAT(scan(), ElementsAre(scenario.row));
        EXPECT_THAT(cupsQueues(), testing::UnorderedElementsAreArray(scenario.after));
    }
}

TEST_F(BonjourScan, AQueueFollowsItsPrinterButOneThatCupsStoppedOnAJobStaysStopped) {
    const QString serial = "7731R00001E";
    platform.bonjour.setServices({serviceAt("10.0.0.1", serial)});
    links.network.addPrinter("10.0.0.1");
    allowMovesBySerial();
    // Both queues start disabled and both are moved; the waiting job alone decides whether the
    // queue is enabled again.
    for (const bool holdsJob : {false, true}) {
        SCOPED_TRACE(holdsJob ? "holding a job" : "holding none");
        setCupsQueues({});
        cups.add({.name = plainQueue,
                  .uri = ippURI("10.0.0.9", serial),
                  .ppd = FakeCups::vendorPPD(),
                  .isEnabled = false,
                  .jobs = holdsJob ? QStringList{"Velmora-7731R-Bonjour-4"} : QStringList()});
        EXPECT_THAT(scan(), ElementsAre("ok 10.0.0.1: Queue URI updated"));
        EXPECT_EQ(cups.uri(plainQueue), ippURI("10.0.0.1", serial));
        EXPECT_EQ(cups.queue(plainQueue).isEnabled, !holdsJob);
    }
}

// Anyone can announce a printer's serial. Where no MAC of the printer is known, the queue follows an announcement only
// where the owner allows moves by the serial, and not while the printer shows its serial where the queue points; where
// the registry knows its MAC, the device on this subnet must have it.
TEST_F(BonjourScan, AQueueFollowsAnAnnouncementOfItsSerialOnlyAsDiscoveryFollowsAPrinter) {
    const QString serial = "7731R00001E";
    const CupsQueue before{plainQueue, ippURI("10.0.0.9", serial)};
    const CupsQueue after{plainQueue, ippURI("10.0.0.1", serial)};
    const QString refused = "failed 10.0.0.1: Could not confirm that 10.0.0.1 is 7731R00001E";
    platform.bonjour.setServices({serviceAt("10.0.0.1", serial)});
    links.network.addPrinter("10.0.0.1");
    const auto scanFrom = [&](const CupsQueue& queue) {
        // Puts the queue back to its starting address, since a successful scan moves it and the
        // next would find nothing to do.
        setCupsQueues({queue});
        return scan();
    };

    EXPECT_THAT(scanFrom(before), ElementsAre(refused));
    EXPECT_THAT(cupsQueues(), ElementsAre(before));
    allowMovesBySerial();
    links.network.addPrinter("10.0.0.9", serial);
    EXPECT_THAT(scanFrom(before), ElementsAre(refused));
    EXPECT_THAT(cupsQueues(), ElementsAre(before));
    links.network.remove("10.0.0.9");
    EXPECT_THAT(scanFrom(before), ElementsAre("ok 10.0.0.1: Queue URI updated"));
    EXPECT_THAT(cupsQueues(), ElementsAre(after));

    // Known by its MAC, on this subnet: the neighbour table decides, whatever the owner allows.
    platform.network.interfaces.append(
        {.name = "eth1", .address = {0x0A00000A}, .mask = {0xFFFFFF00}, .mac = "02AABBCCDD11"});
    registry.upsert({.serialNumber = serial, .connectionType = "USB", .ethernetMAC = "02-77-31-0E-00-01"});
    platform.network.arpTable.insert("10.0.0.1", "0277310E0007");
    EXPECT_THAT(scanFrom(before), ElementsAre(refused));
    EXPECT_THAT(cupsQueues(), ElementsAre(before));
    platform.network.arpTable.insert("10.0.0.1", "0277310E0001");
    EXPECT_THAT(scanFrom(before), ElementsAre("ok 10.0.0.1: Queue URI updated"));
    EXPECT_THAT(cupsQueues(), ElementsAre(after));
}

TEST_F(BonjourScan, TwinsThatAreNewInOneScanGetAQueueEach) {
    platform.bonjour.setServices({serviceAt("10.0.0.2", "7731R00002E"), serviceAt("10.0.0.3", "7731R00003E")});
    links.network.addPrinter("10.0.0.2");
    links.network.addPrinter("10.0.0.3");
    scan();

    EXPECT_THAT(cupsQueues(),
                ElementsAre(CupsQueue{plainQueue, ippURI("10.0.0.2", "7731R00002E")},
                            CupsQueue{"Velmora-7731R-Bonjour-00003E", ippURI("10.0.0.3", "7731R00003E")}));
}

TEST_F(BonjourScan, StrangersEnginesAndHostileAnnouncementsGetNoQueue) {
    links.network.addPrinter("10.0.0.2");
    const BonjourService sound = serviceAt("10.0.0.2", "7731R00002E");
    // This name resolves to a printer that answers, so a failed lookup cannot be what keeps it
    // from getting a queue.
    platform.network.directHosts.insert("-option", "10.0.0.2");
    platform.bonjour.setServices({
        {.name = "Office laser", .host = sound.host, .port = 631, .txt = {{"usb_MDL", "TV-7731R"}}},
        {.name = "Velmora share", .host = sound.host, .port = 6311},
        {.name = "Velmora option", .host = "-option", .port = 631},
        {.name = "Velmora nowhere", .host = "gone.local", .port = 631},
        {.name = "Velmora query", .host = sound.host, .port = 631, .txt = {{"usb_SER", "1?waitjob=false"}}},
        serviceAt("127.0.0.1", "7731R00003E"),
    });

    EXPECT_THAT(scan(), IsEmpty());
    EXPECT_THAT(platform.bonjour.resolvedNames(), Not(Contains("Office laser")));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(BonjourScan, EachObstacleIsReportedAsAFailure) {
    BonjourService service = serviceAt("10.0.0.2", "7731R00002E");
    // Moves the host entry to the other lookup and leaves the first one empty, so the address must
    // be found the second way.
    platform.network.directHosts = std::exchange(platform.network.hosts, {});
    links.network.addPrinter("10.0.0.2");
    service.txt.insert("ty", "TV-7731R or TV-7731HG");
    platform.bonjour.setServices({service});
    // The record offers two models; the failure shows that 7731HG is the one chosen, as its driver
    // is the one gone.
    cups.uninstallVendorDriver("7731HG");
    EXPECT_THAT(scan(), ElementsAre("failed 10.0.0.2: PPD file not found"));

    service.txt.remove("ty");
    platform.bonjour.setServices({service});
    tools.on("lpadmin", "lpadmin: Forbidden", 1);
    EXPECT_THAT(scan(), ElementsAre("failed 10.0.0.2: lpadmin failed"));
    allowMovesBySerial();
    // A queue that holds this serial at another address turns the install into an update, which
    // fails with its own message.
    setCupsQueues({{plainQueue, ippURI("10.0.0.9", "7731R00002E")}});
    EXPECT_THAT(scan(), ElementsAre("failed 10.0.0.2: lpadmin update failed"));

    // Drops the lpadmin calls of the scans above; otherwise the check for none below would count
    // them.
    tools.forgetRequests();
    tools.timeOut("lpstat");
    EXPECT_THAT(scan(), ElementsAre("failed 10.0.0.2: Could not list the print queues"));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());

    platform.bonjour.fail("the daemon is not running");
    EXPECT_THAT(scan(), IsEmpty());
    // The log names what looks for printers on this computer.
    EXPECT_THAT(installerLog(),
                testing::AllOf(HasText("DNS-SD: Avahi browse output: "),
                               HasText("DNS-SD: Failed to run Avahi browse: the daemon is not running"), NamesNoMac()));
}

}

}
