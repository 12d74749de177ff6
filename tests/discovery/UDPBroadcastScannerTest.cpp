/*
 * Runs broadcast scans against fakes and checks the summary rows, CUPS queues, registry entries
 * and commands that result. Two fakes play a printer: `socket` answers the broadcast with a MAC,
 * and `links.network` answers the TCP question with a serial and a settings report, while the
 * neighbour table says which MAC an address really has. The tests set these to agree or differ,
 * and so pin down when a device is installed as new, followed to a new address or refused. Later
 * tests cover a queue whose address another printer has taken over. A fake clock measures the
 * waits.
 */
#include "core/Compose.h"
#include "core/IPv4Address.h"
#include "core/Mac.h"
#include "core/Workers.h"
#include "discovery/fakes/DiscoveryTest.h"

namespace corvane::test {

namespace {

using Entry = PrinterLookupEntry;

constexpr char serial[] = "7731R00001E";
constexpr char mac[] = "02-77-31-0E-00-01";
constexpr char ip[] = "10.0.0.5";
constexpr char lanQueue[] = "Velmora-7731R-LAN";

QString engineURI(const QString& printer, const QString& transport) {
    return compose("ipp://localhost:6311/ipp/print/{}/{}", printer, transport);
}

class UDPScan : public DiscoveryTest {
protected:
    /// The printers are on this computer's subnet, where the neighbour table shows each device's own MAC.
    UDPScan() {
        platform.network.interfaces.append(
            {.name = "eth1", .address = {0x0A00000A}, .mask = {0xFFFFFF00}, .mac = "02AABBCCDD11"});
    }

    QStringList scan() { return summaries(scanners.udp.scanAndInstall(2s)); }

    ScriptedPrinter& addStranger(const QString& address, const QString& itsSerial, const QString& itsMac,
                                 const QString& report = {}) {
        // The broadcast and the TCP link are separate fakes, so the device is entered in both.
        // Without a given report it names its MAC; a given report replaces that line, so the MAC
        // may then be missing from it.
        socket.addPrinter(address, itsMac);
        ScriptedPrinter& printer = links.network.addPrinter(address, itsSerial);
        platform.network.arpTable.insert(address, macKey(itsMac));
        printer.on("ALLCONFIG", (report.isEmpty() ? "MAC Address: " + itsMac : report).toUtf8() + "\r\n");
        return printer;
    }

    /// A printer at `address` that proves its serial when asked.
    ScriptedPrinter& addProver(const QString& address, const QString& itsSerial = serial, const QString& itsMac = mac) {
        // Nothing is added to `socket`, so a caller that wants this printer to be discovered must
        // also script its broadcast reply.
        ScriptedPrinter& printer = links.network.addPrinter(address, itsSerial);
        platform.network.arpTable.insert(address, macKey(itsMac));
        printer.on("ALLCONFIG", "MAC Address: " + itsMac.toUtf8() + "\r\n");
        return printer;
    }

    /// A printer that answers at `ip` and that the registry last saw as described.
    void addAcquaintance(const QString& connection, const QString& queue, const QString& lastIP = {}) {
        socket.addPrinter(ip, mac);
        addProver(ip);
        registry.upsert({.serialNumber = serial,
                         .model = "7731R",
                         .connectionType = connection,
                         .printerName = queue,
                         .deviceURI = lastIP.isEmpty() ? QString() : "socket://" + lastIP,
                         .ipAddress = lastIP,
                         .ethernetMAC = mac,
                         .propertiesVerified = true});
    }

    /// The registry's printer, with its queue at `ip`, where nothing answers as it.
    void addAbsentee() {
        // Enters the registry alone; the test decides what, if anything, answers at `ip`.
        registry.upsert({.serialNumber = serial,
                         .model = "7731R",
                         .connectionType = "LAN",
                         .printerName = lanQueue,
                         .deviceURI = "socket://10.0.0.5",
                         .ipAddress = ip,
                         .ethernetMAC = mac,
                         .propertiesVerified = true});
    }

    Entry lanEntry() const { return registry.find(serial, "LAN").value(); }

    /// As `cupsdisable` without a reason leaves it.
    void pauseByHand(const QString& queue) {
        FakeQueue paused = cups.queue(queue);
        paused.isEnabled = false;
        paused.stateMessage = "Paused";
        cups.add(paused);
    }

    /// The absentee's queue has waited at its old address while a newcomer held it; now the absentee is back.
    void comeBackAt(const QString& address) {
        socket.addPrinter(address, mac);
        addProver(address);
        scan();
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_EQ(cups.uri(lanQueue), "socket://" + address);
    }
};

TEST_F(UDPScan, EachAddressCountsOnceAndAFailingInterfaceStopsNothing) {
    platform.network.interfaces = {{.name = "tun0", .address = IPv4Address::parse("10.9.0.1").value()},
                                   {.name = "eth0", .address = IPv4Address::parse("10.0.0.1").value()},
                                   {.name = "eth1", .address = IPv4Address::parse("10.0.0.1").value()}};
    socket.fail("10.9.0.1", {ProbeSocket::Failure::Step::send, "No route"});
    socket.addPrinter("10.0.0.1", "02-00-00-00-00-99");
    addStranger(ip, serial, mac);
    socket.addPrinter(ip, "02-00-00-00-00-98");

    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Installed at 10.0.0.5"));
    EXPECT_THAT(installerLog(), HasText("Failed to send broadcast on tun0: No route"));
    EXPECT_THAT(installerLog(), HasText("Received 1 unique response(s)"));
    EXPECT_THAT(
        tools.commandLines("lpadmin"),
        ElementsAre(compose("lpadmin -p Velmora-7731R-LAN -D Velmora 7731R Ethernet -E -v socket://10.0.0.5 -L "
                            "10.0.0.5 -P {} -u allow:all -o printer-is-shared=false -o printer-error-policy=abort-job",
                            queues.drivers.ppdPath("7731R"))));
}

TEST_F(UDPScan, UnreadableRepliesShowLifeOnlyWhenLongEnoughAndAreLoggedSparingly) {
    socket.addReply("10.0.0.2", QByteArray(60, 'x'));
    socket.addReply("10.0.0.3", QByteArray(120, 'x'));
    socket.addReply("10.0.0.4", discoveryReply("10.0.0.4", "000000000000").left(60));
    socket.addReply("10.0.0.6", discoveryReply("10.0.0.6", "FFFFFFFFFFFF"));
    EXPECT_THAT(scan() + scan(), IsEmpty());

    EXPECT_THAT(queues.state.udpConfirmedIPs(), UnorderedElementsAre("10.0.0.3", "10.0.0.6"));
    EXPECT_TRUE(links.lan.freezeGuard.hasAnsweredLately("10.0.0.3"));
    // Both scans get the same four replies, yet each kind of complaint is logged twice in all.
    EXPECT_EQ(installerLog().count("too misaligned"), 2);
    EXPECT_EQ(installerLog().count("Invalid MAC"), 2);
}

TEST_F(UDPScan, AStrangersReportMustTellItsSerialAndInterface) {
    addStranger("10.0.0.2", "7731W00002W", "02-00-00-00-00-02", "TV-7731W\r\nWifi: YES\r\nEthernet: NO");
    // Both interfaces are on and no MAC tells which one answered, so no queue is made, although
    // the serial is good.
    addStranger("10.0.0.3", "7731R00003E", "02-00-00-00-00-03", "Wifi: YES\r\nEthernet: YES");
    // Here the serial is what rules the device out: it holds a slash and a question mark, which
    // mean something else in a URI.
    addStranger("10.0.0.4", "../x?y", "02-00-00-00-00-04");
    ScriptedPrinter& silent = addStranger("10.0.0.6", "7731R00006E", "02-00-00-00-00-06");
    silent.fallSilent();

    EXPECT_THAT(scan(), ElementsAre("ok 7731W00002W: Installed at 10.0.0.2"));
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{"Velmora-7731W-WiFi", "socket://10.0.0.2"}));
    EXPECT_THAT(
        installerLog(),
        HasText("[10.0.0.6] No settings report came back (the printer did not begin to answer in time, after 10.0 s)"));
    EXPECT_EQ(silent.sessions().size(), 1);

    // Its report named no MAC, so only its address tells that it has been met.
    EXPECT_THAT(scan(), ElementsAre("ok 7731W00002W: Updated IP to 10.0.0.2"));
    EXPECT_EQ(registry.entries().size(), 1);
}

TEST_F(UDPScan, AFloodOfRepliesIsCutToWhatAScanTakesAndKnownPrintersGoFirst) {
    using Scanner = UDPBroadcastScanner;
    const auto strangerAt = [](int index) { return compose("10.1.{}.{}", index / 200, index % 200 + 1); };
    const auto macOf = [](int index) { return compose("02-FF-00-00-{}-{}", index / 100 + 10, index % 100 + 10); };
    for (int index = 0; index < 300; ++index)
        socket.addPrinter(strangerAt(index), macOf(index));
    // Behind the flood, and once more under a forged address.
    addAcquaintance("LAN", lanQueue, "10.0.0.9");
    socket.addPrinter("10.0.0.66", mac);
    setCupsQueues({{lanQueue, "socket://10.0.0.9"}});

    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Updated IP to 10.0.0.5"));
    // One reply beyond the limit is taken: the known printer comes after 300 strangers and is
    // updated all the same.
    EXPECT_THAT(installerLog(), HasText(compose("Received {} unique response(s)", Scanner::maxRepliesPerScan + 1)));
    // 302 is the 300 strangers, the printer at `ip` and the second reply with its MAC from
    // 10.0.0.66.
    EXPECT_THAT(installerLog(), HasText(compose("passed over {} more", 302 - Scanner::maxRepliesPerScan - 1)));
    // The strangers answer the broadcast but not TCP, so each question put to one ends as a failed
    // connection and can be counted.
    EXPECT_EQ(installerLog().count("No settings report came back (no connection to the printer"),
              Scanner::maxProbesPerScan);
    EXPECT_THAT(installerLog(), HasText(compose("asked {} unknown printer(s)", Scanner::maxProbesPerScan)));

    // Probes that use up the time leave the rest to a later scan.
    for (int index = 0; index < 3; ++index)
        addStranger(strangerAt(index), compose("7731R0000{}E", index), macOf(index)).fallSilent();
    const SteadyTime start = clock.steadyNow();
    scan();
    // A question begun within the budget may still run out its wait, so the scan can pass the
    // budget, but by less than two waits; the third silent printer is not asked.
    EXPECT_LT(clock.steadyNow() - start, Scanner::probeBudget + 2 * PrinterTCPQuery::Request{}.firstByteWait);
    EXPECT_EQ(installerLog().count("did not begin to answer in time, after"), 2);
}

TEST_F(UDPScan, OverlappingScansAskEachPrinterOnceAndGiveTwinsAQueueEach) {
    const ScriptedPrinter& first = addStranger(ip, serial, mac);
    addStranger("10.0.0.55", "7731R00002E", "02-77-31-0E-00-02");

    // Both scans hear the same two printers. The worker must be awaited before the checks, as it
    // uses the same scanner and fakes.
    auto other = onWorker([&] { return scanners.udp.discover(2s); });
    EXPECT_EQ(scan().size(), 2);
    EXPECT_EQ(await(std::move(other)).size(), 2);

    EXPECT_EQ(first.sessions().size(), 1);
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"},
                                          CupsQueue{"Velmora-7731R-LAN-00002E", "socket://10.0.0.55"}));
}

TEST_F(UDPScan, APrinterKnownFromUSBGetsANetworkQueueBesideItsOthers) {
    addAcquaintance("USB", "Velmora-7731R-A");
    setCupsQueues({{"Velmora-7731R-A", "usb://TALVORIN/TV-7731R?serial=7731R00001E"},
                   {"Velmora-7731R-B", engineURI(serial, "usb")},
                   {"Velmora-7731R-BT", engineURI(serial, "ble")}});

    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Updated IP to 10.0.0.5"));
    EXPECT_EQ(lanEntry().printerName, lanQueue);
    EXPECT_EQ(lanEntry().status, PrinterConnectionStatus::online);
    EXPECT_EQ(registry.find(serial, "USB").value().printerName, "Velmora-7731R-A");

    // When the new queue does not show up, none of the others may pass for it.
    setCupsQueues(cupsQueues().first(3));
    tools.on("lpadmin", "");
    EXPECT_THAT(scan(), ElementsAre("failed 7731R00001E: Could not confirm a queue at 10.0.0.5"));
    EXPECT_EQ(lanEntry().printerName, "");
}

TEST_F(UDPScan, AUSBEntryThatNamesANetworkQueueIsRepairedAndTheQueueReused) {
    addAcquaintance("USB", lanQueue);
    // The queue's URI already names this printer's serial and the lan transport, so repair means
    // moving its name from the USB entry to the LAN entry, with no lpadmin.
    setCupsQueues({{lanQueue, engineURI(serial, "lan")}});
    scan();

    EXPECT_EQ(registry.find(serial, "USB").value().printerName, "");
    EXPECT_EQ(lanEntry().printerName, lanQueue);
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(UDPScan, APrinterThatTheEngineServesGetsAnEngineQueueWhichAMoveLeavesAlone) {
    addAcquaintance("USB", {});
    serve({{.serial = serial, .transports = {"lan"}}});
    EXPECT_THAT(scan(), ElementsAre(HasText("ok ")));
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, engineURI(serial, "lan")}));

    socket.remove(ip);
    socket.addPrinter("10.0.0.9", mac);
    addProver("10.0.0.9");
    // Forgets the call that made the queue. The engine URI names a serial and not an address, so
    // the move changes the registry and needs no lpadmin.
    tools.forgetRequests();
    scan();
    EXPECT_EQ(lanEntry().ipAddress, "10.0.0.9");
    EXPECT_EQ(lanEntry().deviceURI, engineURI(serial, "lan"));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
}

TEST_F(UDPScan, AStoredQueueThatIsNotThePrintersIsLeftAndANewOneMade) {
    addAcquaintance("LAN", {}, ip);
    // Either URI names serial 7731R00002E, so the stored name is no proof that the queue is this
    // printer's. The explicit QString gives the braced list one element type.
    for (const QString& uri :
         {engineURI("7731R00002E", "lan"), QString("usb://TALVORIN/TV-7731R?serial=7731R00002E")}) {
        registry.updateEntry(lanEntry().id(), [](Entry& entry) { entry.printerName = lanQueue; });
        setCupsQueues({{lanQueue, uri}});
        scan();

        EXPECT_THAT(cupsQueues(),
                    ElementsAre(CupsQueue{lanQueue, uri}, CupsQueue{"Velmora-7731R-LAN-00001E", "socket://10.0.0.5"}));
        EXPECT_EQ(lanEntry().printerName, "Velmora-7731R-LAN-00001E");
    }
}

TEST_F(UDPScan, AVerifiedPrintersMACIsRecognisedAnywhereInAReply) {
    registry.upsert({.serialNumber = "7731W00003W", .connectionType = "USB", .wifiMAC = "02-00-00-00-00-03"});
    // The reply's own place holds another MAC, and the printer's WiFi MAC is appended as bare
    // bytes. The neighbour table does show the WiFi MAC for this address, so the device may be
    // taken for the printer.
    socket.addReply(ip, discoveryReply(ip, mac, "7731W") + QByteArray::fromHex("020000000003"));
    addProver(ip, "7731W00003W", "02-00-00-00-00-03");
    EXPECT_THAT(scan(), IsEmpty());

    // Applying a report, even an empty one, marks the entry as verified; the same reply that
    // counted for nothing is now recognised.
    registry.applyAllConfig("7731W00003W", {});
    EXPECT_THAT(scan(), ElementsAre("ok 7731W00003W: Updated IP to 10.0.0.5"));
    EXPECT_EQ(registry.findByQueueName("Velmora-7731W-WiFi").value().id(), "7731W00003W:WF");
}

TEST_F(UDPScan, WithoutAListOfQueuesNothingIsMadeOrForgotten) {
    addAcquaintance("LAN", lanQueue, "10.0.0.9");
    addStranger("10.0.0.6", "7731R00002E", "02-77-31-0E-00-02");
    const RegistryEntries before = registry.entries();
    tools.timeOut("lpstat");

    EXPECT_THAT(scan(), ElementsAre(HasText("failed 7731R00001E"), HasText("failed 7731R00002E")));
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    EXPECT_EQ(registry.entries(), before);
}

TEST_F(UDPScan, AFailedLpadminIsReportedAndTheQueueFollowsAtTheNextScan) {
    addAcquaintance("LAN", lanQueue, "10.0.0.9");
    addStranger("10.0.0.6", "7731R00002E", "02-77-31-0E-00-02");
    setCupsQueues({{lanQueue, "socket://10.0.0.9"}});
    tools.on("lpadmin", "lpadmin: Forbidden", 1);
    EXPECT_THAT(scan(), ElementsAre("failed 7731R00001E: Failed to update IP to 10.0.0.5",
                                    "failed 7731R00002E: Failed to install at 10.0.0.6"));
    // The printer whose install failed gets no entry, so it stays a stranger for the next scan.
    EXPECT_EQ(registry.entries().size(), 1);

    socket.remove("10.0.0.6");
    // A second fake CUPS takes over the same tools and replaces the failing lpadmin; it has its
    // own queues, so the result is read from it and not from `cups`.
    FakeCups obliging(tools, platform.printSystem);
    obliging.addVendorQueue(lanQueue, "socket://10.0.0.9");
    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Updated IP to 10.0.0.5"));
    EXPECT_EQ(obliging.uri(lanQueue), "socket://10.0.0.5");
}

TEST_F(UDPScan, APrinterAtAnotherPrintersOldAddressGetsItsOwnQueueUntilTheOtherIsSeenAgain) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    const ScriptedPrinter& newcomer = addStranger(ip, "7731R00002E", "02-77-31-0E-00-02");

    EXPECT_THAT(scan(), ElementsAre("ok 7731R00002E: Installed at 10.0.0.5"));
    EXPECT_EQ(newcomer.sessions().size(), 1);
    // Two queues now lead to one address. The absentee's is kept but stopped, since its jobs would
    // come out of the newcomer.
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"},
                                          CupsQueue{"Velmora-7731R-LAN-00002E", "socket://10.0.0.5"}));
    EXPECT_EQ(registry.find("7731R00002E", "LAN").value().printerName, "Velmora-7731R-LAN-00002E");
    EXPECT_EQ(lanEntry().ipAddress, "");
    EXPECT_EQ(lanEntry().status, PrinterConnectionStatus::offline);
    EXPECT_FALSE(cups.queue(lanQueue).isEnabled);

    // Seen again elsewhere, it takes its own queue along, which takes jobs again.
    socket.addPrinter("10.0.0.9", mac);
    addProver("10.0.0.9");
    EXPECT_THAT(scan(), UnorderedElementsAre("ok 7731R00002E: Updated IP to 10.0.0.5",
                                             "ok 7731R00001E: Updated IP to 10.0.0.9"));
    EXPECT_EQ(cups.uri(lanQueue), "socket://10.0.0.9");
    EXPECT_TRUE(cups.queue(lanQueue).isEnabled);
    EXPECT_EQ(lanEntry().status, PrinterConnectionStatus::online);
    EXPECT_EQ(registry.find("7731R00002E", "LAN").value().ipAddress, ip);
}

TEST_F(UDPScan, APrinterThatLeftItsAddressLosesItAlsoWhenTheNewcomerGetsNoQueue) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    addStranger(ip, "7731R00002E", "02-77-31-0E-00-02");
    tools.on("lpadmin", "lpadmin: Forbidden", 1);

    EXPECT_THAT(scan(), ElementsAre("failed 7731R00002E: Failed to install at 10.0.0.5"));
    // The engine would otherwise send this printer's jobs to the newcomer from the registry or its own memory.
    EXPECT_EQ(lanEntry().ipAddress, "");
    EXPECT_FALSE(cups.queue(lanQueue).isEnabled);
}

TEST_F(UDPScan, AQueueThatTheUserPausedStaysPausedThroughAHandover) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    pauseByHand(lanQueue);
    addStranger(ip, "7731R00002E", "02-77-31-0E-00-02");
    scan();
    // The state message tells whose pause it is, so a queue paused by hand must keep its own and
    // not get the text about waiting for a printer, which would let the printer's return resume
    // it.
    EXPECT_EQ(cups.queue(lanQueue).stateMessage, "Paused");
    EXPECT_THAT(installerLog(), HasText("Queue Velmora-7731R-LAN still leads to 10.0.0.5: it stays paused."));

    comeBackAt("10.0.0.9");
    EXPECT_FALSE(cups.queue(lanQueue).isEnabled);
    EXPECT_THAT(tools.commandLines("cupsenable"), IsEmpty());
}

TEST_F(UDPScan, AQueuePausedWhileItWaitedForItsPrinterIsNotResumedByIt) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    addStranger(ip, "7731R00002E", "02-77-31-0E-00-02");
    scan();
    EXPECT_TRUE(cups.queue(lanQueue).stateMessage.startsWith("Waiting for its printer"));

    // The queue is disabled before and after this; what changes is the message, and with it the
    // right to resume the queue when the printer returns.
    pauseByHand(lanQueue);
    comeBackAt("10.0.0.9");
    EXPECT_FALSE(cups.queue(lanQueue).isEnabled);
}

TEST_F(UDPScan, AnotherMakersQueueAtTheAddressNeitherServesNorBlocksThePrinter) {
    setCupsQueues({{"Office", "socket://10.0.0.5"}});
    addStranger(ip, serial, mac);
    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Installed at 10.0.0.5"));
    EXPECT_EQ(lanEntry().printerName, lanQueue);
    EXPECT_EQ(cups.uri("Office"), "socket://10.0.0.5");
    // Unlike the absent printer's own queue in the tests above, this one is not paused, though it
    // leads to the same address.
    EXPECT_TRUE(cups.queue("Office").isEnabled);
}

TEST_F(UDPScan, AnAddressMatchIsTrustedOnlyWithTheSameMAC) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    // Its MAC is new, and its report names the printer's serial, which any device can show: the printer is known by
    // its MAC, and this is not the device that has it.
    ScriptedPrinter& printer = addStranger(ip, serial, "02-77-31-0E-00-09");
    EXPECT_THAT(scan(), ElementsAre("failed 7731R00001E: Could not confirm that 10.0.0.5 is 7731R00001E"));
    EXPECT_EQ(printer.sessions().size(), 1);
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"}));
    // A refused device must not leave its MAC in the entry, or it would match at the next scan.
    EXPECT_EQ(lanEntry().ethernetMAC, mac);
}

// A reply can carry any MAC, and any device can show the serial; on this computer's link the neighbour table tells
// the MAC that a device's frames come from.
TEST_F(UDPScan, ADeviceThatWritesThePrintersMACIntoItsReplyIsNotTakenForItOnThisComputersLink) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    platform.network.interfaces.append({.name = "eth1",
                                        .address = IPv4Address::parse("10.0.0.1").value(),
                                        .mask = IPv4Address::parse("255.255.255.0").value()});
    socket.addPrinter("10.0.0.7", mac);
    addProver("10.0.0.7");
    // This has to follow `addProver`, which enters the printer's MAC for the address. Now the
    // broadcast reply and report name the printer and the table alone disagrees.
    platform.network.arpTable.insert("10.0.0.7", "027731E00007");
    EXPECT_THAT(scan(), ElementsAre("failed 7731R00001E: Could not confirm that 10.0.0.7 is 7731R00001E"));
    EXPECT_EQ(lanEntry().ipAddress, ip);
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"}));

    // The printer itself, that has moved there.
    platform.network.arpTable.insert("10.0.0.7", "0277310E0001");
    // A refused device is left unasked for a while; 61 s later it is asked again.
    clock.advance(61s);
    EXPECT_THAT(scan(), ElementsAre("ok 7731R00001E: Updated IP to 10.0.0.7"));
    EXPECT_EQ(lanEntry().ipAddress, "10.0.0.7");
}

// A reply names a verified printer's MAC anywhere, and the device's own where a printer writes its MAC: the device
// answers from its own, which is not the printer's, however well it shows the serial.
TEST_F(UDPScan, ADeviceWhoseReplyCarriesAPrintersMACBesideItsOwnIsNotTakenForIt) {
    addAbsentee();
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    const QString own = "02-77-31-0E-00-07";
    // The device's own MAC stands in the usual place and the printer's is appended at the end,
    // where a verified printer's MAC is also looked for.
    socket.addReply("10.0.0.7", discoveryReply("10.0.0.7", own) + QByteArray::fromHex(macKey(mac).toLatin1()));
    addProver("10.0.0.7", serial, own);
    EXPECT_THAT(scan(), ElementsAre("failed 7731R00001E: Could not confirm that 10.0.0.7 is 7731R00001E"));
    EXPECT_EQ(lanEntry().ipAddress, ip);
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"}));
}

TEST_F(UDPScan, ACopiedMACMovesNoQueueUntilTheSerialIsProved) {
    addAcquaintance("LAN", lanQueue, ip);
    setCupsQueues({{lanQueue, "socket://10.0.0.5"}});
    socket.addPrinter("10.0.0.7", mac);
    // The table holds the printer's MAC for both impostors, so it raises no objection; the serial
    // decides, which one gets wrong and the other does not give.
    ScriptedPrinter& copier = addProver("10.0.0.7", "7731R00002E");
    ScriptedPrinter& silent = addProver("10.0.0.8", "");
    silent.fallSilent();
    socket.addPrinter("10.0.0.8", mac);

    const QStringList refused{"ok 7731R00001E: Updated IP to 10.0.0.5",
                              "failed 7731R00001E: Could not confirm that 10.0.0.7 is 7731R00001E",
                              "failed 7731R00001E: Could not confirm that 10.0.0.8 is 7731R00001E"};
    EXPECT_THAT(scan(), testing::UnorderedElementsAreArray(refused));
    EXPECT_THAT(scan(), testing::UnorderedElementsAreArray(refused));
    EXPECT_THAT(cupsQueues(), ElementsAre(CupsQueue{lanQueue, "socket://10.0.0.5"}));
    EXPECT_EQ(lanEntry().ipAddress, ip);
    EXPECT_THAT(tools.commandLines("lpadmin"), IsEmpty());
    // A device that failed is not asked again at every scan.
    EXPECT_EQ(copier.sessions().size(), 1);
    EXPECT_EQ(silent.sessions().size(), 1);
    EXPECT_EQ(installerLog().count("but its report names 7731R00002E"), 1);

    clock.advance(61s);
    scan();
    EXPECT_EQ(copier.sessions().size(), 2);
}
}

}
