/*
 * Drives one hub against fake USB, network and Bluetooth printers that record the bytes sent to
 * them, then compares those records with the outcome and the console text that the hub gives back.
 * A target is a serial, an address or both, and which fakes exist at the moment of a call decides
 * the road it takes. The bus, network, registry and clock belong to the fixture and are shared
 * with the hub, so a printer plugged, unplugged or marked frozen midway changes what the next call
 * meets.
 */
#include "printer/HubTest.h"

namespace corvane::test {

namespace {

constexpr char serial[] = "7731R00001E";
constexpr char ip[] = "10.0.0.5";
const QByteArray prefix = escExitPrefix;

}

using Hub = HubTest;

TEST_F(Hub, EachKindOfCommandHasItsFramingAndItsWordsForTheReply) {
    auto& printer = links.bus.plug(serial);
    printer.on("BEEP", QByteArray(3, '\0'));

    EXPECT_EQ(await(hub.sendCommandTo({serial}, "  BEEP\n")), Outcome::success("Received 3 bytes: 00 00 00"));
    EXPECT_EQ(await(hub.sendCommandRawTo({serial}, "BEEP", 1s)).text,
              "Command sent. (Printer returned 3 non-text byte(s): 00 00 00)");
    // No answer is set up for FEED, so the hub has to explain the silence in words instead of
    // reporting a failure.
    EXPECT_EQ(await(hub.sendCommandRawTo({serial}, "FEED", 1s)).text,
              "Command sent. (This command prints its output — it returns no text.)");
    EXPECT_EQ(await(hub.sendCommandOnlyTo({serial}, "HOME")), Outcome::success("Command sent."));
    EXPECT_EQ(await(hub.sendRawDataTo({serial, ip}, restartCommand())), Outcome::success("Command sent."));

    // The first command loses its spaces and newline, then gains the exit prefix and CR LF; the
    // raw ones gain CR LF alone, and raw data goes out byte for byte. The length 13 is given (8
    // bytes up to the first CR LF, then 5) because the data ends in a NUL, which a plain C string
    // would lose.
    EXPECT_THAT(printer.sessions(), ElementsAre(prefix + "BEEP\r\n", "BEEP\r\n", "FEED\r\n", prefix + "HOME\r\n",
                                                QByteArray("\x1B!exit\r\n\x1B!R@\0", 13)));
    EXPECT_EQ(hub.commandResult(), "Received 3 bytes: 00 00 00\n"
                                   "Command sent. (Printer returned 3 non-text byte(s): 00 00 00)\n"
                                   "Command sent. (This command prints its output — it returns no text.)\n")
        << "neither a command that reads no reply nor raw data goes to the console";
}

TEST_F(Hub, ACommandGoesToTheExactSerialAndOnlyToAPrinterOnTheBus) {
    // This serial starts with the whole of the other one and is plugged first, so it becomes the
    // current printer. A match by prefix, or a fallback to the current printer, would therefore
    // show up in its sessions.
    auto& longer = links.bus.plug("7731R00001E2");
    auto& exact = links.bus.plug(serial);
    await(hub.loadPrinters());
    EXPECT_EQ(hub.currentPrinter()->serialNumber, "7731R00001E2");

    EXPECT_TRUE(await(hub.sendCommandOnlyTo({serial}, "HOME")).ok);
    EXPECT_TRUE(await(hub.sendFirmwareSmart({.serial = serial, .image = "image"})).ok);
    EXPECT_THAT(await(hub.sendWifiScan(serial, 30s)).transcript, Contains("✓ Matched: 7731R00001E"));
    EXPECT_EQ(exact.sessions().size(), 3);
    // An empty serial without an address has to fail even though a current printer is selected.
    EXPECT_FALSE(await(hub.sendCommandOnlyTo({""}, "HOME")).ok);
    EXPECT_THAT(longer.sessions(), IsEmpty());

    links.bus.unplug("7731R00001E2");
    links.bus.unplug(serial);
    // The list has not been loaded again yet, so the failure comes from the bus as it is now and
    // not from the printers listed earlier.
    EXPECT_EQ(await(hub.sendCommandTo({serial}, "HOME")),
              Outcome::failure("Error: USB printer with serial 7731R00001E not found."));
    await(hub.loadPrinters());
    EXPECT_EQ(hub.selectedPrinter(), "None");
    EXPECT_FALSE(hub.currentPrinter());
}

TEST_F(Hub, OverTCPSilenceIsSuccessAndNotWritingIsFailure) {
    // Run three times: with no printer at the address, with a silent one and with a frozen one.
    // The raw data is sent last, which is why the check of the last session below finds it.
    const auto outcomes = [&] {
        return QList<bool>{await(hub.sendCommandTo({serial, ip}, "SPEED 4")).ok,
                           await(hub.sendCommandOnlyTo({serial, ip}, "SPEED 4")).ok,
                           await(hub.sendRawDataTo({serial, ip}, QByteArray("OUT\0\xFF", 5))).ok};
    };
    EXPECT_THAT(outcomes(), ElementsAre(false, false, false)) << "unreachable";

    auto& printer = links.network.addPrinter(ip, serial);
    printer.fallSilent();
    EXPECT_THAT(outcomes(), ElementsAre(true, true, true));
    EXPECT_EQ(printer.sessions().last(), QByteArray("OUT\0\xFF", 5));
    EXPECT_EQ(hub.commandResult().count(u'\n'), 1) << "only the unreachable printer's error; silence adds nothing";

    // The mark alone makes all three sends fail: the printer still has the three sessions of the
    // silent round, so it is not contacted again.
    links.state.markFrozen(ip, "printer", clock.now());
    EXPECT_THAT(outcomes(), ElementsAre(false, false, false)) << "frozen";
    EXPECT_EQ(printer.sessions().size(), 3);
}

TEST_F(Hub, AnotherPrintersReportNeverReachesTheRegistry) {
    // The registry expects one serial at this address while another printer answers there. The
    // caller still gets the report, but the row's speed has to stay empty.
    registry.upsert({.serialNumber = serial, .connectionType = "LAN", .ipAddress = ip});
    links.network.addPrinter(ip, "7731R00002E").on("ALLCONFIG", "Speed: 2\r\n");
    EXPECT_EQ(await(hub.parseAllConfigTCP(ip))->value("Serial"), "7731R00002E");

    auto& printer = links.bus.plug(serial);
    // The answer names a serial other than the one asked for, so the whole report is dropped and
    // the hub keeps the speed of 2 from the report before.
    printer.respondWith([](auto) { return "<ALLCONFIG>\r\nSERIAL = 7731R00003E\r\nSpeed: 3\r\n</ALLCONFIG>\r\n"; });
    EXPECT_FALSE(await(hub.parseAllConfigEnveloped(3s, serial)));
    EXPECT_EQ(hub.allConfig().value("Speed"), "2");
    EXPECT_EQ(registry.entries().first().speed, "");

    printer.respondWith({});
    // This answer names no other serial, so its speed reaches the registry row.
    printer.on("ALLCONFIG", "Speed: 4\r\n");
    EXPECT_THAT(await(hub.parseAllConfigEnveloped(3s))->value("RawResponse"), HasText("</ALLCONFIG>"));
    EXPECT_EQ(registry.entries().first().speed, "4");
}

TEST_F(Hub, AnInstalledPrinterIsReachedByUSBThenTheNetworkThenBluetooth) {
    // The row says Bluetooth, yet USB is tried first and then the address. Taking away one road at
    // a time moves the payloads 1, 2 and 3 to the next one.
    InstalledPrinter row{.connectionType = "Bluetooth", .ipAddress = ip, .serialNumber = serial};
    registry.upsert({.serialNumber = serial, .connectionType = "USB", .bluetoothMAC = bleMAC});
    auto& overUSB = links.bus.plug(serial);
    auto& overTCP = links.network.addPrinter(ip, serial);
    auto& overBLE = bluetooth.central.addPrinter(bleMAC);

    EXPECT_TRUE(await(clock, hub.sendRawTransportAware(row, "1")).ok);
    links.bus.unplug(serial);
    EXPECT_TRUE(await(clock, hub.sendRawTransportAware(row, "2")).ok);
    // A dash stands for no address. The row holds no Bluetooth address either; the one used comes
    // from the registry entry with the same serial.
    row.ipAddress = "—";
    EXPECT_TRUE(await(clock, hub.sendCommandTransportAware(row, "3")).ok);

    EXPECT_EQ(overUSB.received(), "1");
    EXPECT_EQ(overTCP.received(), "2");
    EXPECT_THAT(overBLE.received(), HasText("3\r\n"));
    // The address inside the URI wins over the one given last, keeps its dashes and loses its
    // query. A Bluetooth URI without a usable address gives an empty string, even with a MAC among
    // the other values.
    EXPECT_EQ(bluetoothMAC({"velble://dc-0d-30-0b-00-01?x=1", "", "", classicMAC}), "dc-0d-30-0b-00-01");
    EXPECT_EQ(bluetoothMAC({"bluetooth://nonsense", "USB", classicMAC}), "");
}

TEST_F(Hub, WhileAPrinterTakesNewFirmwareOnlyTheUploadsOwnExchangesReachItOnAnyRoad) {
    // The hold names the printer by serial, IP address and Bluetooth address, so a command that
    // knows just one of them is refused too. It has to be held before the first send, hence the
    // assertion.
    const FirmwareHold hold(paths, {.serial = serial, .ipAddress = ip, .bluetoothMac = bleMAC});
    ASSERT_EQ(hold.renew(clock.now()), FirmwareHold::Renewal::held);
    const Outcome refused = Outcome::failure(FirmwareHold::refusal);
    auto& overBLE = bluetooth.central.addPrinter(bleMAC);
    registry.upsert({.serialNumber = serial, .connectionType = "USB", .bluetoothMAC = bleMAC});
    const InstalledPrinter row{.connectionType = "Bluetooth", .ipAddress = "—", .serialNumber = serial};
    EXPECT_EQ(await(clock, hub.sendRawTransportAware(row, "1")), refused) << "over Bluetooth";
    EXPECT_EQ(await(hub.sendBluetoothRawAsync({bleMAC}, "2")), refused);

    auto& overUSB = links.bus.plug(serial);
    overUSB.on("ALLCONFIG", "Version: 2.0\r\n");
    auto& overTCP = links.network.addPrinter(ip, serial);
    overTCP.on("ALLCONFIG", "Version: 2.0\r\n");
    auto& other = links.bus.plug("7731R00009E");
    await(hub.loadPrinters());
    hub.selectPrinter(serial);
    // The serial is in lower case here: the hold is matched without regard to case.
    EXPECT_EQ(await(hub.sendCommandTo({"7731r00001e"}, "BEEP")), refused);
    EXPECT_EQ(await(hub.sendCommandOnlyTo({"", ip}, "HOME")), refused) << "by its address alone";
    EXPECT_EQ(await(hub.sendRawDataTo({serial, ip}, "3")), refused);
    EXPECT_FALSE(await(hub.sendEnveloped(serial, "WIFI-GETIP", "WIFI GETIP", 1s)).ok);
    EXPECT_THAT(await(hub.sendWifiScan(serial, 30s)).transcript, ElementsAre(FirmwareHold::refusal));
    EXPECT_FALSE(await(hub.parseAllConfig()));
    EXPECT_FALSE(await(hub.parseAllConfigEnveloped(3s, serial)));
    EXPECT_FALSE(await(hub.parseAllConfigTCP(ip)));
    // Empties the console so that the comparison sees the refusal of this one command.
    hub.setCommandResult({});
    await(hub.sendCommand("SELFTEST"));
    EXPECT_EQ(hub.commandResult(), QString("Error: ") + FirmwareHold::refusal + "\n") << "from the console";
    EXPECT_TRUE(await(hub.sendCommandOnlyTo({"7731R00009E"}, "HOME")).ok) << "another printer";
    EXPECT_THAT(overUSB.sessions(), IsEmpty());
    EXPECT_THAT(overTCP.sessions(), IsEmpty());
    EXPECT_EQ(overBLE.received(), "");

    // Reading the configuration is let through when the caller says that it is the firmware
    // upload, as the upload needs it while it holds the printer.
    EXPECT_EQ(await(hub.parseAllConfigEnveloped(3s, serial, Caller::firmwareUpload))->value("Firmware"), "2.0");
    EXPECT_EQ(await(hub.parseAllConfigTCP(ip, Caller::firmwareUpload))->value("Firmware"), "2.0");
    EXPECT_EQ(await(hub.sendFirmwareSmart({.serial = serial, .image = "second", .holdOwner = "another"})).text,
              FirmwareHold::anotherUpload);
    EXPECT_EQ(await(hub.sendFirmwareSmart({.serial = "", .ipAddress = ip, .image = "third"})).text,
              FirmwareHold::anotherUpload)
        << "by its address alone";
    EXPECT_EQ(overUSB.sessions().size(), 1);
    // An upload gets in by showing the owner of the hold. The count goes from 1, the configuration
    // read above, to 2.
    EXPECT_TRUE(await(hub.sendFirmwareSmart({.serial = serial, .image = "image", .holdOwner = hold.owner()})).ok);
    EXPECT_EQ(overUSB.sessions().size(), 2);
    hold.lift();
    EXPECT_TRUE(await(hub.sendCommandOnlyTo({serial}, "HOME")).ok);
    EXPECT_EQ(other.sessions().size(), 1);
}

TEST_F(Hub, AClassicPrinterIsPairedWithItsOwnPINWhichReachesNoLog) {
    // The lowest level lets everything into the logs, so a PIN written at any level would be found
    // below.
    Logger::setMinimumLevel(LogLevel::trace);
    links.bus.plug(serial).on("ALLCONFIG",
                              "Bluetooth Address: 0077310B0001\r\nBluetooth Pin: 90817263\r\nWifi Pin: hunter2\r\n");
    await(hub.loadPrinters());
    ASSERT_TRUE(await(hub.parseAllConfig()));
    // The report's address, written without colons, is that of the classic printer. Its PIN is
    // kept for that address alone, and another address gets the default.
    EXPECT_EQ(hub.bluetoothPIN(bleMAC), "0000");

    auto& device = bluetooth.classic.addPrinter(classicMAC, false);
    // The text for the user may show the PIN; the logs read below may not.
    EXPECT_THAT(await(clock, hub.sendBluetoothRawAsync({classicMAC}, "HOME")).text, HasText("(PIN 90817263)"));
    device.pin = "90817263";
    EXPECT_TRUE(await(clock, hub.sendBluetoothRawAsync({classicMAC}, "HOME")).ok);
    EXPECT_THAT(device.received, HasText("HOME"));

    clock.advance(1min);
    for (const char* name : {"structured.log", "printer-io.log", "usb-debug.log"}) {
        EXPECT_THAT(logText(name), Not(HasText("90817263"))) << name;
        EXPECT_THAT(logText(name), Not(HasText("hunter2"))) << name;
    }
}

}
