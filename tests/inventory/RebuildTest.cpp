/*
 * Checks how the list of installed printers is worked out from the CUPS queues, the printer
 * registry and the simulated links. The first two tests call plain functions; the others fill the
 * fixture's fakes, call for a rebuild and compare rows(), whose entries read name, connection,
 * serial number and status. The fakes have to be filled before the rebuild, which reads them. Some
 * tests go on with statusPass(), which must either agree with the rebuilt list or hand over to
 * exactly one more rebuild.
 */
#include "inventory/ConnectionDisplay.h"
#include "inventory/InventoryTest.h"
#include "inventory/QueueStates.h"
#include "share/ShareSeenStore.h"

namespace corvane::test {

namespace {

using Rebuild = InventoryTest;

constexpr char usbURI[] = "usb://TALVORIN/TV-7731R?serial=7731R00001E";

// The texts would mislead a parser that looks for words anywhere: the queue named idle-printing is
// disabled, and its reason speaks of printing.
TEST(QueueStates, AreReadFromTheStateAndNotFromNamesOrReasons) {
    using enum PrinterConnectionStatus;
    // An enabled queue may carry a message too, which is no reason for a stop.
    const QueueStates states =
        parseQueueStates("printer A is idle.  enabled since Mon\n\tReady\n\tDescription: Front desk \n"
                         "printer B now printing B-3.  enabled since Mon\n\tDescription:\n"
                         "printer idle-printing disabled since Mon -\n\tStopped while printing\n"
                         "printer D is holding new jobs.  enabled since Mon\n"
                         "printer E disabled since Mon -\n\tPaused\n\tDescription: Desk\n"
                         "printer F disabled since Mon -\n\tDescription: Back\n");
    // D is holding new jobs, which is none of idle, printing or disabled, so it keeps a default
    // entry. F has only a description after its dash, so its reason is empty.
    EXPECT_EQ(states, (QueueStates{{"A", {online, "Front desk"}},
                                   {"B", {online}},
                                   {"idle-printing", {offline, {}, "Stopped while printing"}},
                                   {"D", {}},
                                   {"E", {offline, "Desk", "Paused"}},
                                   {"F", {offline, "Back", ""}}}));
}

// Serial number S selects two queues. The one on the silent connection, "wf" in the request and
// "WiFi" in the list, moves to the front although it was installed last.
TEST(ConnectionDisplay, TheQueueOfTheSilentConnectionComesFirst) {
    const QList<InstalledPrinter> installed{{.name = "usb", .connectionType = "USB", .serialNumber = "S"},
                                            {.name = "other", .connectionType = "WiFi"},
                                            {.name = "wifi", .connectionType = "WiFi", .serialNumber = "S"}};
    EXPECT_THAT(driverInstances({.serial = "S", .connectionType = "wf"}, installed),
                ElementsAre(installed[2], installed[0]));
    // An empty serial number must not match the queue "other", whose serial number is empty too.
    EXPECT_THAT(driverInstances({}, installed), IsEmpty());
    EXPECT_EQ(connectionLabel("Other"), "Other");
}

TEST_F(Rebuild, TellsEachQueuesPrinterFromItsURI) {
    registry.upsert({.serialNumber = "7731M00001P", .connectionType = "BT", .bluetoothMAC = "00-77-31-0B-00-01"});
    registry.upsert({.serialNumber = "7731W00001W", .connectionType = "USB", .wifiMAC = "02-77-31-0F-00-01"});
    // Leads B-Velmora from its address to its printer: 0277310F0001 is the registry's
    // 02-77-31-0F-00-01 without separators. The row then says WiFi, although the registry entry
    // was made over USB.
    platform.network.arpTable["192.168.1.21"] = "0277310F0001";
    platform.network.hosts["back.local"] = "192.168.1.30";
    bluetooth.radio.setAuthorization(BluetoothAuthorization::denied);
    // The remembered sighting says that this share did not answer, which is why D is expected to
    // be Offline.
    ShareSeenStore::save({{"7731R00009E/usb", {.host = "back.local", .answering = false}}},
                         ShareSeenStore::path(paths));
    // The only printer on the bus, so C is Online and A_Velmora Offline, although both URIs name a
    // USB printer.
    links.bus.plug("9902F00001E");

    cups.addVendorQueue("A_Velmora", "usb://TALVORIN/TV-7731R?serial=7731R00001E&interface=1");
    cups.addVendorQueue("B-Velmora", "socket://192.168.1.21:9100");
    cups.addVendorQueue("C", "ipp://localhost:6311/ipp/print/9902F00001E/usb");
    cups.add(
        {.name = "D", .uri = "ipp://back.local:6311/ipp/print/7731R00009E/usb", .description = "Dock (Serial: 9)"});
    cups.addVendorQueue("E-Velmora", "ipp://192.168.1.22/ipp");
    cups.addVendorQueue("F-Velmora", "velble://00:77:31:0b:00:01");
    cups.add({.name = "G-Velmora", .uri = "lpd://somewhere", .isEnabled = false});
    // Neither this queue nor Laser gets a row: a fitting name does not make up for a file URI, nor
    // a network URI for a foreign name.
    cups.addVendorQueue("H-Velmora", "file:/dev/null");
    cups.addVendorQueue("Laser", "socket://192.168.1.23");
    rebuild();

    EXPECT_THAT(rows(),
                ElementsAre("A_Velmora USB 7731R00001E Offline", "B-Velmora WiFi 7731W00001W Online",
                            "C USB 9902F00001E Online", "D IPP 7731R00009E Offline", "E-Velmora Bonjour  Online",
                            "F-Velmora Bluetooth 7731M00001P Online", "G-Velmora Other  Offline"));
    EXPECT_EQ(row("A_Velmora").displayName, "A Velmora");
    EXPECT_EQ(row("C").model, "9902F");
    // The serial number in the description gives way to the kind of connection: "Dock (Serial: 9)"
    // becomes "Dock (Share)".
    EXPECT_EQ(row("D").displayName, "Dock (Share)");
    EXPECT_EQ(row("D").ipAddress, "192.168.1.30");
    EXPECT_EQ(row("E-Velmora").ipAddress, "192.168.1.22");
    EXPECT_EQ(row("F-Velmora").macAddress, "00-77-31-0B-00-01");
    // Permission was denied above, yet F-Velmora still finds its printer by the address in its
    // URI, whatever the case and separators.
    EXPECT_TRUE(installer.state.bluetoothPermissionMissing());
    EXPECT_THAT(probeSocket.windows(), IsEmpty());

    // The pass has to come to the same result as the rebuild; a difference would be logged as
    // detected and set off another rebuild.
    statusPass(2);
    EXPECT_THAT(installerLog(), Not(HasText("detected")));
    EXPECT_EQ(status("D"), "Offline");
    EXPECT_EQ(row("D").displayName, "Dock (Share)");
}

TEST_F(Rebuild, KeepsListsAndRegistryWhenCupsCannotBeAsked) {
    addUSBQueue("7731R00001E");
    const auto printers = installer.state.installedPrinters();
    const RegistryEntries entries = registry.entries();

    // Each listing fails in turn. A timeout must not be taken for an empty list of queues, which
    // would cost the printer its row and its registry entry.
    for (const char* listing : {"lpstat -l", "lpstat -v"}) {
        tools.timeOut(listing);
        rebuild(Discovery::run);
        EXPECT_EQ(installer.state.installedPrinters(), printers);
        EXPECT_EQ(registry.entries(), entries);
    }
}

TEST_F(Rebuild, ASecondRequestIsDropped) {
    auto first = installer.refreshInstalledPrintersList(Discovery::skip);
    // The first flow has been started but not awaited, so it is still in flight here. The second
    // request comes back finished at once instead of queueing up behind it.
    EXPECT_TRUE(installer.refreshInstalledPrintersList(Discovery::skip).isReady());
    await(clock, std::move(first));
    EXPECT_EQ(timesLogged("Found 0 installed printer(s), 0 needing setup."), 1);
    EXPECT_EQ(timesLogged("skipped — another refresh is already in flight."), 1);
}

TEST_F(Rebuild, ADuplicateThatWillNotGoStaysHiddenAndCausesNoMoreRebuilds) {
    for (const char* name : {"Dock-Velmora", "Velmora-Long", "Velmora-X", "Velmora-Y"})
        cups.addVendorQueue(name, "socket://192.168.1.20");
    // All four queues share one URI, so three are to be deleted. Velmora-X is kept, Dock-Velmora
    // and Velmora-Y go, and this one refuses, so it remains in CUPS without a row.
    tools.on("lpadmin -x Velmora-Long", "busy", 1);
    rebuild(Discovery::run);
    statusPass(2);

    EXPECT_THAT(cups.names(), ElementsAre("Velmora-Long", "Velmora-X"));
    EXPECT_THAT(rows(), ElementsAre("Velmora-X Ethernet  Online"));
    // The hidden queue is still among those of CUPS during both passes and must not count as new,
    // or every pass would rebuild again.
    EXPECT_EQ(timesLogged("Refreshing installed printers list"), 1);

    // With the kept queue gone, the hidden one is no longer a duplicate and has to appear, at the
    // price of one rebuild in three passes.
    cups.remove("Velmora-X");
    statusPass(3);
    EXPECT_THAT(rows(), ElementsAre("Velmora-Long Ethernet  Online"));
    EXPECT_EQ(timesLogged("Refreshing installed printers list"), 2);
}

TEST_F(Rebuild, FollowsMovedPrintersAdoptsOrphansAndDropsDisabledInterfaces) {
    const InstalledPrinter moved = addNetworkQueue("9902F00001E", "192.168.1.20");
    cups.addVendorQueue(moved.name, "socket://192.168.1.40");

    const InstalledPrinter switchedOff = addNetworkQueue("7731R00002E", "192.168.1.21");
    // The printer's report says that its Ethernet is off, so the rebuild has to delete the queue
    // from CUPS as well as leave out its row.
    registry.applyAllConfig("7731R00002E", {{"EthernetActive", "No"}});

    registry.upsert({.serialNumber = "7731W00001W",
                     .model = "7731W",
                     .connectionType = "USB",
                     .wifiMAC = "02-77-31-0F-00-01",
                     .wifiEnabled = "YES"});
    // No ARP entry is set up for this address. The queue's name carries the model and the
    // connection, which fit the registry's 7731W with WiFi enabled.
    cups.addVendorQueue("Velmora-7731W-WiFi", "socket://192.168.1.22");
    rebuild();

    EXPECT_THAT(rows(), ElementsAre("Velmora-7731W-WiFi WiFi 7731W00001W Online",
                                    "Velmora-9902F-LAN Ethernet 9902F00001E Online"));
    EXPECT_EQ(row("Velmora-7731W-WiFi").macAddress, "02-77-31-0F-00-01");
    EXPECT_THAT(installerLog(), HasText("lookup row ip 192.168.1.20 → 192.168.1.40 (DHCP change)"));
    EXPECT_THAT(cups.names(), Not(Contains(switchedOff.name)));
}

TEST_F(Rebuild, AQueueWaitingForItsPrinterStaysItsOwnAfterAnotherTookTheAddress) {
    registry.upsert({.serialNumber = "7731R00001E",
                     .connectionType = "LAN",
                     .printerName = "Velmora-7731R-LAN",
                     .status = PrinterConnectionStatus::offline});
    registry.upsert({.serialNumber = "7731R00002E",
                     .connectionType = "LAN",
                     .printerName = "Velmora-7731R-LAN-00002E",
                     .ipAddress = "192.168.1.20",
                     .ethernetMAC = "02-77-31-0E-00-02"});
    cups.addVendorQueue("Velmora-7731R-LAN", "socket://192.168.1.20");
    cups.addVendorQueue("Velmora-7731R-LAN-00002E", "socket://192.168.1.20");
    rebuild();

    // Two queues with one URI would otherwise be duplicates. Here the registry ties each name to a
    // serial number of its own, so both stay.
    EXPECT_THAT(cups.names(), ElementsAre("Velmora-7731R-LAN", "Velmora-7731R-LAN-00002E"));
    EXPECT_EQ(row("Velmora-7731R-LAN").serialNumber, "7731R00001E");
    // The address now belongs to 7731R00002E; written to the waiting printer's row or registry
    // entry, it would send that printer's status checks to the wrong device.
    EXPECT_EQ(row("Velmora-7731R-LAN").ipAddress, "");
    EXPECT_EQ(registry.find("7731R00001E", "LAN").value().ipAddress, "");
    EXPECT_EQ(row("Velmora-7731R-LAN-00002E").serialNumber, "7731R00002E");
    EXPECT_EQ(registry.find("7731R00002E", "LAN").value().printerName, "Velmora-7731R-LAN-00002E");
}

TEST_F(Rebuild, InstallsWhatIsWithinReachAndListsWhatNeedsSetup) {
    QStringList tracked;
    QObject::connect(&installer, &DriverInstaller::printerInstalled, [&](const QString& serial) { tracked += serial; });
    links.bus.plug("7731R00001E").on("ALLCONFIG", "Ethernet: YES\r\nMAC Address: 02:77:31:0e:00:01\r\n");
    links.bus.plug("9902F00001E");
    // A serial number of no known form must turn up neither among the rows nor among the printers
    // that need setup.
    links.bus.plug("NOT-OURS");
    // Without its driver the 9902F cannot get a queue, so it is listed as needing setup although
    // it is plugged in.
    cups.uninstallVendorDriver("9902F");
    serve({{.serial = "7731W00001W", .transports = {"lan"}, .lanIP = "192.168.1.21"}});
    // The probe's answer carries an address, a MAC address and a model but no serial number; the
    // link to the same address, set up next, supplies that.
    probeSocket.addPrinter("192.168.1.22", "02:77:31:0E:00:02", "7731M");
    links.network.addPrinter("192.168.1.22", "7731M00002E")
        .on("ALLCONFIG", "Ethernet: YES\r\nMAC Address: 02:77:31:0E:00:02\r\n");
    rebuild(Discovery::run);

    EXPECT_THAT(rows(),
                ElementsAre("Velmora-7731R-USB USB 7731R00001E Online", "Velmora-7731W-WiFi WiFi 7731W00001W Online",
                            "Velmora-7731M-LAN Ethernet 7731M00002E Online"));
    EXPECT_EQ(row("Velmora-7731R-USB").deviceURI, usbURI);
    EXPECT_THAT(tracked, Contains("7731R00001E"));

    QStringList unset;
    for (const UnsetPrinter& printer : installer.state.unsetPrinters())
        unset.append(compose("{} {} {}", printer.serialNumber, printer.connectionType, printer.macAddress));
    // The printer just installed over USB is listed again for its Ethernet interface, known from
    // its report. The 9902F gave no MAC address, hence the trailing space.
    EXPECT_THAT(unset, ElementsAre("9902F00001E USB ", "7731R00001E Ethernet 02-77-31-0E-00-01"));
}

}

}
