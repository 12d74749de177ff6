#include "link/KnownPrinters.h"
#include "queues/ConnectionIdentity.h"
#include "queues/DeviceURI.h"
#include "queues/MigrationPlan.h"
#include "queues/PPDText.h"
#include "queues/Printers.h"
#include "queues/QueueJobs.h"
#include "queues/QueueStop.h"
#include "queues/ShareDisplay.h"
#include "queues/fakes/QueuesTest.h"

namespace corvane::test {
namespace {

using Text = std::optional<QString>;
using QueueRules = QueuesTest;

TEST(QueueListing, KeepsOnlyQueuesAndGivesFileURIsTheirSchemeBack) {
    const QueueList queues = parseLpstatV("system default destination: A\n"
                                          "device for A: usb://X/Y?serial=A%20B \n"
                                          "device for A/duplex: usb://X/Y\n"
                                          "device for B:usb://x\n"
                                          "device for : usb://x\n"
                                          "device for Velmora-7731R: ///dev/null\n");
    EXPECT_EQ(queues, (QueueList{{"A", "usb://X/Y?serial=A%20B"}, {"Velmora-7731R", "file:///dev/null"}}));
    EXPECT_TRUE(queues.last().isParked());
}

TEST(QueueStops, TellTheJobUnderWayAndWhetherNothingOfItCanHaveGoneOut) {
    // As this cupsd's lpstat writes them, an engine queue's job waiting at the hold first.
    const QueueStop::States states =
        QueueStop::parse("printer Network now printing Network-2.  enabled since Tue Dec 29 "
                         "13:18:59 2026\n"
                         "\tThe printer is taking new firmware.\n"
                         "printer Sock now printing Sock-1.  enabled since Tue Dec 29 2026\n"
                         "\tWaiting for printer to finish.\n"
                         "printer Stopped disabled since Tue Dec 29 13:14:07 2026 -\n"
                         "\treason unknown\n"
                         "printer Idle is idle.  enabled since Tue Dec 29 2026\n");
    EXPECT_EQ(states.value("Network").job, "Network-2");
    EXPECT_EQ(states.value("Sock").job, "Sock-1");
    EXPECT_EQ(states.value("Stopped"), (QueueStop::State{.isStopped = true, .message = QueueStop::noReason}));
    EXPECT_EQ(states.value("Idle"), QueueStop::State());

    using enum QueueStop::Job;
    EXPECT_EQ(QueueStop::jobOf(states.value("Network"), true), waitsAtHold);
    EXPECT_EQ(QueueStop::jobOf(states.value("Network"), false), mayBeUnderWay) << "only the engine holds jobs";
    EXPECT_EQ(QueueStop::jobOf(states.value("Sock"), false), mayBeUnderWay);
    EXPECT_EQ(QueueStop::jobOf(states.value("Sock"), true), mayBeUnderWay);
    EXPECT_EQ(QueueStop::jobOf(states.value("Idle"), true), none);
}

TEST(QueueStops, TellAStopOnAJobsBackendFromAPauseByAnyoneElse) {
    // As this cupsd shows a queue that it stopped when a job's backend ended so, beside one that its user paused.
    const QueueStop::States states =
        QueueStop::parse("printer Labels disabled since Wed Dec 30 03:15:07 2026 -\n"
                         "\tPrint job was not accepted.\n"
                         "printer Paused disabled since Wed Dec 30 03:15:07 2026 -\n"
                         "\tPaused\n"
                         "printer Printing now printing Printing-3.  enabled since Wed Dec 30 03:14:55 2026\n"
                         "\tPrint job was not accepted.\n"
                         "printer Unknown disabled since Wed Dec 30 03:15:07 2026 -\n"
                         "\treason unknown\n");
    const QString backendSaid = "Print job was not accepted.";
    EXPECT_TRUE(QueueStop::isStoppedByBackendOf(states.value("Labels"), backendSaid));
    EXPECT_TRUE(QueueStop::isStoppedByBackendOf(states.value("Labels"), backendSaid + "\n"));
    EXPECT_FALSE(QueueStop::isStoppedByBackendOf(states.value("Paused"), backendSaid));
    EXPECT_FALSE(QueueStop::isStoppedByBackendOf(states.value("Printing"), backendSaid)) << "not stopped";
    EXPECT_FALSE(QueueStop::isStoppedByBackendOf(states.value("Unknown"), ""));
    EXPECT_FALSE(QueueStop::isStoppedByBackendOf(states.value("Labels"), "")) << "a job that said nothing";
}

TEST(QueueStops, TellWhichRefuseNewJobs) {
    EXPECT_THAT(QueueStop::notAccepting("Shipping accepting requests since Tue Dec 29 19:57:31 2026\n"
                                        "Q-a not accepting requests since Tue Dec 29 19:57:31 2026 -\n"
                                        "\tRejecting Jobs\n"
                                        "Idle accepting requests since Tue Dec 29 19:57:31 2026\n"),
                ElementsAre("Q-a"));
}

TEST(QueueJobs, TellWhichJobsCupsMayStartOnAQueueAndWhichCameLater) {
    // As this cupsd's `lpstat -l -o` writes them; a queue's name may hold a dash.
    const QueueJobs::Jobs jobs = QueueJobs::parse("Q-a-1                   tester          200704   Tue Dec 29 2026\n"
                                                  "\tStatus: Waiting for printer to finish.\n"
                                                  "\tAlerts: job-printing\n"
                                                  "\tqueued for Q-a\n"
                                                  "Q-a-2                   tester          200704   Tue Dec 29 2026\n"
                                                  "\tAlerts: job-hold-until-specified\n"
                                                  "\tqueued for Q-a\n"
                                                  "Held-7                  tester          200704   Tue Dec 29 2026\n"
                                                  "\tAlerts: printer-stopped job-hold-until-specified\n"
                                                  "\tqueued for Held\n"
                                                  "Idle-3                  tester          200704   Tue Dec 29 2026\n"
                                                  "\tAlerts: none\n"
                                                  "\tqueued for IDLE\n"
                                                  "Cut-4                   tester            2048   Tue Dec 29 2026\n"
                                                  "\tStatus: loadFilename failed: /var/spool/cups/d00004-001\n"
                                                  "\tAlerts: job-completed-with-errors\n"
                                                  "\tqueued for Cut\n");
    EXPECT_THAT(jobs, ElementsAre(QueueJobs::Job{.id = "Q-a-1", .number = 1, .queue = "Q-a"},
                                  QueueJobs::Job{.id = "Q-a-2", .number = 2, .queue = "Q-a", .isHeld = true},
                                  QueueJobs::Job{.id = "Held-7", .number = 7, .queue = "Held", .isHeld = true},
                                  QueueJobs::Job{.id = "Idle-3", .number = 3, .queue = "IDLE"},
                                  QueueJobs::Job{.id = "Cut-4", .number = 4, .queue = "Cut", .isStopped = true}));
    EXPECT_TRUE(QueueJobs::mayStart(jobs, "Q-a")) << "one is under way";
    EXPECT_FALSE(QueueJobs::mayStart(jobs, "Held"));
    EXPECT_FALSE(QueueJobs::mayStart(jobs, "Cut")) << "CUPS stopped it when its filter failed, and keeps it so";
    EXPECT_TRUE(QueueJobs::mayStart(jobs, "Idle")) << "CUPS may change the letter case of a name";
    EXPECT_FALSE(QueueJobs::mayStart(jobs, "Q"));
    EXPECT_EQ(QueueJobs::lastNumber(jobs), 7);
    EXPECT_EQ(QueueJobs::lastNumber({}), 0);
    EXPECT_THAT(QueueJobs::parse("garbage\n\tAlerts: none\n"), IsEmpty());
}

TEST(DeviceURIs, YieldTheirHostAndSerial) {
    const std::tuple<QString, Text, Text> cases[] = {
        {"socket://192.168.1.20:9100", "192.168.1.20", {}},
        {"ipp://user:word@printer/a@b", "printer", {}},
        {"ipp://printer/a@b", "printer", {}},
        {"ipp://[fe80::1]:631/ipp/print//ABC/usb", "fe80::1", "ABC"},
        {"dnssd://Name._ipp._tcp.local./?uuid=1", "Name._ipp._tcp.local.", {}},
        {"usb://TALVORIN/TV-7731R?serial=ABC&x=1", "TALVORIN", "ABC"},
        {"socket://:9100?serial=", "", {}},
        {"usb:/x", {}, {}},
    };
    for (const auto& [uri, host, serial] : cases) {
        EXPECT_EQ(uriHost(uri), host) << uri;
        EXPECT_EQ(serialInURI(uri), serial) << uri;
    }
    EXPECT_EQ(usbSerial("usb://TALVORIN/TV-7731R?serial=AB%20C1&x=1"), "AB C1");
}

TEST(DeviceURIs, AreNotBuiltFromTextThatWouldChangeTheirMeaning) {
    for (const QString text : {"", "..", "-x", "A/lan", "A?snmp=1", "A&x", "a@b", "A B", "A#", "A%2F", "A\n", "h:80"}) {
        EXPECT_FALSE(engineURI(text, "usb")) << text;
        EXPECT_FALSE(usbDeviceURI("7731R", text)) << text;
        EXPECT_FALSE(socketURI(text)) << text;
    }
}

TEST(PageSizes, AreReadFromAPPD) {
    const QString sizes = "*PageSize w4h6.Borderless/4 x 6: \"<</PageSize[289.4 431]>>setpagedevice\"\r\n"
                          "*PageSize odd: \"<</PageSize[144 72 1]>>\"\r\n"
                          "*PageSize w2h1: \"<</PageSize[144  72]>>setpagedevice\"\r\n";
    EXPECT_EQ(defaultPageSizeFix("*DefaultPageSize: w4h6\r\n" + sizes), "w4h6.Borderless");
    EXPECT_FALSE(defaultPageSizeFix("*DefaultPageSize: w2h1\n" + sizes));
    EXPECT_FALSE(defaultPageSizeFix("*DefaultPageSize: A4\n" + sizes));

    EXPECT_EQ(pageSizeName(sizes, {288, 432}), "w4h6.Borderless");
    EXPECT_EQ(pageSizeName(sizes, {144, 72}), "w2h1");
    EXPECT_FALSE(pageSizeName(sizes, {287.8, 432}));
    EXPECT_FALSE(pageSizeName(sizes, {432, 288}));
}

TEST(MigrationPlans, FollowWhatIsKnownAndServed) {
    using enum MigrationPlan::Action;
    const MigrationPlan::Knowledge knowledge{
        .registry = {{.ipAddress = "10.0.0.5"},
                     {.serialNumber = "NET", .ipAddress = "10.0.0.5"},
                     {.serialNumber = "CLASSIC", .bluetoothMAC = "00-11-22-AA-BB-CC"}},
        .knownBluetooth = {{.serial = "LE", .mac = "DC:0D:30:0B:00:01"}},
        .servingLan = {{"10.0.0.5", "STALE"}, {"10.0.0.6", "SERVED"}}};
    const QSet<QString> serving{"ABC/usb", "A B/usb", "NET/lan", "SERVED/lan", "CLASSIC/bt", "LE/ble"};
    const std::tuple<QString, MigrationPlan::Action, QString> cases[] = {
        {usbURI("ABC"), rebind, viaEngine("ABC", "usb")},
        {"socket://10.0.0.5:9100", rebind, viaEngine("NET", "lan")},
        {"socket://10.0.0.6", rebind, viaEngine("SERVED", "lan")},
        {"bluetooth://00:11:22:aa:bb:cc", rebind, viaEngine("CLASSIC", "bt")},
        {"velble://dc-0d-30-0b-00-01", rebind, viaEngine("LE", "ble")},
        {usbURI("OTHER"), skipEngineNotServing, ""},
        {usbURI("A%20B"), skipUnresolved, ""},
        {"bluetooth://nonsense", skipUnresolved, ""},
        {"ipp://10.0.0.5/ipp/print", skipUnresolved, ""},
        {"file:/dev/null", skipUnresolved, ""},
        {viaEngine("ABC", "usb"), alreadyV2, ""},
    };
    const auto thisPrinters = [](const QString&) {
        return QueueClaimRule::Ruling{QueueClaimRule::Verdict::thisPrinters};
    };
    for (const auto& [uri, action, newURI] : cases) {
        const MigrationPlan::Plan plan = MigrationPlan::plan(uri, knowledge, serving, thisPrinters);
        EXPECT_EQ(plan.action, action) << uri;
        EXPECT_EQ(plan.newURI, newURI) << uri;
    }
    const auto anothers = [](const QString&) {
        return QueueClaimRule::Ruling{QueueClaimRule::Verdict::anotherPrinters, "LEFT"};
    };
    const MigrationPlan::Plan handedOn = MigrationPlan::plan("socket://10.0.0.5", knowledge, serving, anothers);
    EXPECT_EQ(handedOn.action, skipUnresolved);
    EXPECT_EQ(handedOn.owner, "LEFT");
    EXPECT_EQ(MigrationPlan::plan(usbURI("ABC"), knowledge, serving, anothers).action, rebind)
        << "a serial in the URI says whose it is";
}

TEST_F(QueueRules, ANameIsKeptForItsPrinterAndSuffixedForAnother) {
    registry.upsert({.serialNumber = wired, .connectionType = "LAN", .ipAddress = "10.0.0.1"});
    registry.upsert({.serialNumber = secondWired, .connectionType = "LAN", .ipAddress = "10.0.0.12"});
    registry.upsert({.serialNumber = wired, .connectionType = "WF", .printerName = "Velmora-7731R-WiFi"});
    const QString lan = "Velmora-7731R-LAN";
    const std::tuple<QString, QString, QueueList, QString> cases[] = {
        {usbOnly, "USB", {}, "Velmora-7731R"},
        {usbOnly, "USB", {{"Velmora-7731R", usbURI(usbOnly)}}, "Velmora-7731R"},
        {usbOnly, "USB", {{"velmora-7731r", usbURI(secondUSBOnly)}}, "Velmora-7731R-00001U"},
        {usbOnly, "USB", {{"Velmora-7731R", usbURI(usbOnly + "2")}}, "Velmora-7731R-00001U"},
        {wired, "USB", {{"Velmora-7731R-USB", viaEngine(wired, "usb")}}, "Velmora-7731R-USB"},
        {wired, "Bluetooth", {}, "Velmora-7731R-BT"},
        {wired, "Ethernet", {{lan, "socket://10.0.0.1"}}, lan},
        {wired, "Ethernet", {{lan, "socket://10.0.0.12"}}, lan + "-00001E"},
        {wired, "Ethernet", {{lan, "socket://10.0.0.99"}}, lan + "-00001E"},
        {wired, "WiFi", {{"Velmora-7731R-WiFi", "socket://10.0.0.99"}}, "Velmora-7731R-WiFi"},
        {wired,
         "Ethernet",
         {{lan, viaEngine(secondWired, "lan")}, {lan + "-00001E", viaEngine("7731R900001E", "lan")}},
         lan + u'-' + wired},
    };
    for (const auto& [serial, connection, existing, name] : cases)
        EXPECT_EQ(queues.naming.printerQueueNames(existing, "7731R", serial, connection).queueName, name);
    EXPECT_EQ(QueueNames::plain("7731R", wired, "Ethernet").suffixed(wired).displayName,
              "Velmora 7731R Ethernet 00001E");
}

TEST_F(QueueRules, ANameThatAnotherPrintersEntryHoldsIsNotTakenAtItsAddress) {
    // The other printer left the address, and its queue waits there for it.
    registry.upsert({.serialNumber = secondWired, .connectionType = "LAN", .printerName = "Velmora-7731R-LAN"});
    registry.upsert({.serialNumber = wired, .connectionType = "LAN", .ipAddress = "10.0.0.1"});
    const QueueList existing{{"Velmora-7731R-LAN", "socket://10.0.0.1"}};
    EXPECT_EQ(queues.naming.printerQueueNames(existing, "7731R", wired, "Ethernet").queueName,
              "Velmora-7731R-LAN-00001E");
}

TEST_F(QueueRules, AURIHasAnOwnerOnlyWhenThatIsCertain) {
    const RegistryEntries entries{{.serialNumber = "a", .connectionType = "WF", .ipAddress = "10.0.0.1"},
                                  {.serialNumber = "A", .connectionType = "LAN", .ipAddress = "10.0.0.1"},
                                  {.serialNumber = "B", .connectionType = "LAN", .ipAddress = "10.0.0.2"},
                                  {.serialNumber = "C", .connectionType = "LAN", .ipAddress = "10.0.0.2"},
                                  {.serialNumber = "D", .connectionType = "USB", .ipAddress = "10.0.0.3"}};
    const std::pair<QString, Text> cases[] = {
        {viaEngine(wired, "lan"), wired}, {viaEngine(wired, "lan", "10.0.0.1"), {}},
        {usbURI("abc&x=1"), "ABC"},       {"socket://10.0.0.1:9100", "A"},
        {"socket://10.0.0.2", {}},        {"socket://10.0.0.3", {}},
    };
    for (const auto& [uri, owner] : cases)
        EXPECT_EQ(queues.cups.ownership.queueOwnerSerial(uri, entries), owner) << uri;
    EXPECT_TRUE(queues.cups.ownership.isVelmoraQueue({"Front", viaEngine(wired, "lan", "other.local")}));
    EXPECT_FALSE(queues.cups.ownership.isVelmoraQueue({"Front", "ipp://laser.local/ipp/print"}));
}

TEST_F(QueueRules, OnlyAutoAddedTwinsOfOurQueuesAreStrays) {
    const QueueList list{{"Velmora-7731R", viaEngine(usbOnly, "usb")},
                         {"Velmora-7731R-LAN", viaEngine(wired, "lan")},
                         {"Velmora_Share", viaEngine(secondWired, "usb", "other.local")},
                         {"Velmora_Old", "usb://TALVORIN/TV-9902F"},
                         {"Packing", viaEngine(secondUSBOnly, "usb")},
                         {"_TALVORIN_1", usbURI(usbOnly)},
                         {"_TALVORIN_2", "usb://TALVORIN/TV-9902F"},
                         {"_TALVORIN_LAN", usbURI(wired)},
                         {"_TALVORIN_SHARED", usbURI(secondWired)},
                         {"_TALVORIN_FOREIGN", usbURI(secondUSBOnly)},
                         {"_Office", usbURI(usbOnly)},
                         {"_TALVORIN_TV-7731R", usbURI(usbOnly)}};
    EXPECT_THAT(queues.cups.ownership.duplicateAutoAddQueuesToReap(list), ElementsAre("_TALVORIN_1", "_TALVORIN_2"));
}

TEST(ConnectionClasses, FollowNameThenSerialThenRegistry) {
    const PrinterLookupEntry wifiOnly{.wifiEnabled = "yes"};
    EXPECT_EQ(classifyNetworkConnection("Velmora-WiFi", "1E", {}), "WiFi");
    EXPECT_EQ(classifyNetworkConnection("Velmora-LAN", "1W", wifiOnly), "Ethernet");
    EXPECT_EQ(classifyNetworkConnection("Velmora", "1w", {}), "WiFi");
    EXPECT_EQ(classifyNetworkConnection("Velmora", "1E", wifiOnly), "Ethernet");
    EXPECT_EQ(classifyNetworkConnection("Velmora", "1P", wifiOnly), "WiFi");
    EXPECT_EQ(classifyNetworkConnection("Velmora-wifi", "1P", {}), "Ethernet");
}

TEST_F(QueueRules, AnEngineQueuesConnectionComesFromTheRegistryThenTheEnginesFiles) {
    serve({{"SERVED", {"lan"}, "10.0.0.3"}});
    ASSERT_TRUE(KnownNetworkStore::save(KnownNetworkStore::path(paths),
                                        {{"KNOWN", "7731W", "10.0.0.4", true}, {"SERVED", "7731R", "10.0.0.9"}}));
    const RegistryEntries entries{{.serialNumber = "BOTH", .connectionType = "WF", .ipAddress = "10.0.0.1"},
                                  {.serialNumber = "BOTH", .connectionType = "LAN", .ipAddress = "10.0.0.2"},
                                  {.serialNumber = "AIR", .connectionType = "LAN"},
                                  {.serialNumber = "AIR", .connectionType = "WF", .ipAddress = "10.0.0.5"}};
    const std::tuple<QString, Text, ConnectionIdentity> cases[] = {
        {"BOTH", "ble", {"Bluetooth", ""}},     {"BOTH", "lan", {"Ethernet", "10.0.0.2"}},
        {"AIR", "lan", {"WiFi", "10.0.0.5"}},   {"SERVED", "lan", {"Ethernet", "10.0.0.3"}},
        {"KNOWN", "lan", {"WiFi", "10.0.0.4"}}, {"KNOWN", {}, {"Ethernet", "10.0.0.4"}},
    };
    for (const auto& [serial, transport, identity] : cases)
        EXPECT_EQ(localEngineIdentity(serial, transport, entries, queues.engine, paths), identity) << serial;
}

TEST_F(QueueRules, ASharedPrinterShowsWhereItComesFrom) {
    const SharesSeen seen{{wired + "/lan", {.host = "Desk.local", .hostIP = "10.0.0.4", .velMAC = "AA"}}};
    const auto shown = [&](const QString& uri) {
        InstalledPrinter printer{.ipAddress = "10.0.0.7", .status = PrinterConnectionStatus::online, .deviceURI = uri};
        applyShareDisplay(printer, queues.cups.engines, seen,
                          {{.serialNumber = wired, .connectionType = "LAN", .ipAddress = "10.0.0.9"}});
        return std::tuple(printer.shareSubtitle, printer.displayIP, printer.displayMAC, toString(printer.status));
    };
    using testing::FieldsAre;
    EXPECT_THAT(shown(viaEngine(wired, "lan", "other.local")),
                FieldsAre("Shared from Desk (10.0.0.4)", "10.0.0.9", "AA", "Offline"));
    EXPECT_THAT(shown(viaEngine(wired, "usb", "other.local")),
                FieldsAre("Shared from other (10.0.0.7)", "", "", "Online"));
    EXPECT_THAT(shown(viaEngine(wired, "lan")), FieldsAre(Text(), Text(), Text(), "Online"));

    EXPECT_EQ(sharedDisplayName("Velmora 7731R (Serial: 123)"), "Velmora 7731R (Share)");
    EXPECT_EQ(sharedDisplayName("Front (Share)"), "Front (Share)");
    EXPECT_EQ(sharedDisplayName("  "), "Velmora Printer (Share)");
}

}
}
