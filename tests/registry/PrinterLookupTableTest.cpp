/*
 * Exercises the printer table through its public methods: how entries are matched, merged, asked
 * for reports, synced with the installed queues and announced. An entry is identified by serial
 * and connection, such as "A12345:WF", so one printer can have several. Time passes only when a
 * test advances the sandbox's clock. Where saving matters, a second table is built on the same
 * runtime, which sees what was stored and not what the first holds in memory.
 */
#include "registry/PrinterLookupTable.h"

#include "kit/Sandbox.h"

#include <thread>

namespace corvane::test {

using Entry = PrinterLookupEntry;
using Status = PrinterConnectionStatus;

class Registry : public SandboxTest {
protected:
    static QStringList ids(const RegistryEntries& entries) {
        QStringList ids;
        for (const Entry& entry : entries)
            ids << entry.id();
        return ids;
    }

    // The entry has to exist before the report, which is applied to entries by serial. The report
    // is what makes the entry verified, and it brings the firmware, speed and MAC that later tests
    // look for.
    void addVerifiedUSBPrinter() {
        table.upsert({.serialNumber = "A12345", .model = "7731W", .connectionType = "USB", .printerName = "Desk"});
        table.applyAllConfig("A12345", {{"Firmware", "V2"}, {"Speed", "5"}, {"WiFiMAC", "0a:0b:0c:0d:0e:0f"}});
    }

    PrinterLookupTable table{runtime()};
};

TEST_F(Registry, LookupsMatchPartsOfSerialsButNeverTheEmptyText) {
    // Has no serial, and is added before the entry that shares its address, so the lookup by IP
    // can't pass just by taking the first match.
    table.upsert({.connectionType = "LAN", .ipAddress = "10.0.0.5"});
    table.upsert({.serialNumber = "TQA12345", .connectionType = "WF", .ipAddress = "10.0.0.5"});
    table.upsert({.serialNumber = "B6789", .connectionType = "LAN"});

    // Parts match both ways: "A12345" lies within the stored "TQA12345", which in turn lies within
    // "XTQA12345". Case matters for the serial but not for the connection, as "wf" shows.
    EXPECT_TRUE(table.find("A12345", "WiFi"));
    EXPECT_TRUE(table.find("XTQA12345", "wf"));
    EXPECT_FALSE(table.find("a12345", "WiFi"));
    // The empty text is part of every serial, so a plain substring test would find an entry here.
    EXPECT_FALSE(table.find("", "WiFi"));
    // "Bonjour" leads to the LAN entry, as "WiFi" leads to the one stored as "WF".
    EXPECT_EQ(table.find("B6789", "Bonjour").value().id(), "B6789:LAN");
    EXPECT_EQ(table.findByIP("10.0.0.5").value().id(), "TQA12345:WF");
    EXPECT_FALSE(table.findByIP(""));
}

TEST_F(Registry, UpsertMergesWithoutLosingWhatIsKnown) {
    table.upsert({.serialNumber = "A1",
                  .model = "7731W",
                  .vendorID = 5,
                  .connectionType = "WF",
                  .printerName = "Desk",
                  .deviceURI = "socket://10.0.0.5",
                  .propertiesVerified = true,
                  .status = Status::online,
                  .allconfigAttempts = 2});
    // Taken before the second upsert, so whatever isn't changed in `expected` below must survive
    // the merge.
    Entry expected = table.entries().first();
    clock.advance(5s);

    // The other model and the null device must not replace "7731W" and the socket address, and the
    // fields left out must not blank the name, vendor or attempts. Only the MAC, the status and
    // the time may change.
    const Entry merged = table.upsert({.serialNumber = "A1",
                                       .model = "7731R",
                                       .connectionType = "WF",
                                       .deviceURI = "file:///dev/null",
                                       .wifiMAC = "0a0b0c0d0e0f",
                                       .status = Status::offline});

    // MACs are stored in one form: upper case, in pairs joined by dashes.
    expected.wifiMAC = "0A-0B-0C-0D-0E-0F";
    expected.status = Status::offline;
    expected.lastUpdated = clock.now();
    EXPECT_EQ(merged, expected);
    EXPECT_THAT(PrinterLookupTable(runtime()).entries(), ElementsAre(expected));
}

TEST_F(Registry, ANewConnectionInheritsTheHardwareButNotTheSettings) {
    addVerifiedUSBPrinter();
    // Same serial, new connection: the verified flag and the MAC come from the USB entry, the
    // firmware given here wins over its "V2", and the speed stays empty because it is a setting.
    const Entry wifi = table.upsert({.serialNumber = "A12345", .connectionType = "WF", .firmware = "V3"});

    EXPECT_TRUE(wifi.propertiesVerified);
    EXPECT_EQ(wifi.wifiMAC, "0A-0B-0C-0D-0E-0F");
    EXPECT_EQ(wifi.firmware, "V3");
    EXPECT_EQ(wifi.speed, "");

    // The longer serial reaches both entries of "A12345". An empty firmware leaves the known one
    // in place, while the MAC "unset" erases it.
    table.applyAllConfig("TQA12345", {{"Firmware", ""}, {"Speed", "6"}, {"WiFiMAC", "unset"}});
    for (const Entry& entry : table.entries())
        EXPECT_TRUE(entry.speed == "6" && entry.wifiMAC.isEmpty() && !entry.firmware.isEmpty()) << entry.id();
}

TEST_F(Registry, ReportsAreAskedForEveryThirtySecondsUntilGivenUp) {
    addVerifiedUSBPrinter();
    // Appended straight to the list, so that the merging of `upsert` plays no part and each entry
    // has just the fields given.
    table.update([](RegistryEntries& entries) {
        entries.append({.serialNumber = "TQA12345", .connectionType = "WF", .status = Status::online});
        entries.append({.serialNumber = "B1", .connectionType = "USB", .status = Status::offline});
        entries.append(
            {.serialNumber = "C1", .connectionType = "USB", .status = Status::online, .allconfigAttempts = 118});
    });
    // Of the four entries only C1 is due: the first is already verified, the second is not on USB
    // and the third is offline.
    const auto due = [&] { return ids(table.entriesNeedingVerification()); };
    EXPECT_THAT(due(), ElementsAre("C1:USB"));
    // A USB printer whose queue is stopped is still there to ask.
    EXPECT_THAT(ids(table.entriesNeedingVerification({{.serialNumber = "B1"}, {.serialNumber = "TQA12345"}})),
                ElementsAre("B1:USB", "C1:USB"));

    // Attempt 119, which still leaves one. The wait is over at exactly 30 seconds, not at 29.
    table.recordAllConfigAttempt("C1:USB");
    clock.advance(29s);
    EXPECT_THAT(due(), IsEmpty());
    clock.advance(1s);
    EXPECT_THAT(due(), ElementsAre("C1:USB"));

    // Attempt 120 is the last. The hour that follows rules out the 30-second wait as the reason
    // why nothing is due.
    table.recordAllConfigAttempt("C1:USB");
    clock.advance(1h);
    // A part of the serial is not enough here, unlike in `find`: "C" leaves C1 given up and "C1"
    // revives it.
    table.resetAllConfigAttempts("C");
    EXPECT_THAT(due(), IsEmpty());
    table.resetAllConfigAttempts("C1");
    EXPECT_THAT(due(), ElementsAre("C1:USB"));

    // Gives up at once, without counting through the remaining attempts.
    table.capAllConfigAttempts("C1:USB");
    clock.advance(1h);
    EXPECT_THAT(due(), IsEmpty());
}

TEST_F(Registry, SyncKeepsTheHardwareOfPrintersWhoseQueueHasGone) {
    table.upsert({.serialNumber = "A1",
                  .connectionType = "WF",
                  .printerName = "Gone",
                  .deviceURI = "socket://10.0.0.5",
                  .wifiMAC = "0a0b0c0d0e0f",
                  .status = Status::online});
    table.upsert({.serialNumber = "B1", .connectionType = "USB", .printerName = "AlsoGone", .firmware = "V1"});
    table.upsert({.serialNumber = "C1", .connectionType = "LAN", .printerName = "NoSerial"});
    table.upsert({.serialNumber = "D1", .connectionType = "BT"});
    table.upsert({.connectionType = "LAN"});

    // The first printer has no serial and can be matched to C1 only by its queue name. The second
    // is unknown, so it gets an entry.
    table.syncWithInstalledPrinters({{.name = "NoSerial", .connectionType = "Ethernet"},
                                     {.name = "New", .connectionType = "WiFi", .serialNumber = "E1"}});

    // A1 stays without its queue and D1, which never had one, stays too. B1 and the entry with
    // neither serial nor name are dropped, and E1 is added at the end.
    EXPECT_THAT(ids(table.entries()), ElementsAre("A1:WF", "C1:LAN", "D1:BT", "E1:WF"));
    const Entry stripped = table.entries().first();
    EXPECT_TRUE(stripped.printerName.isEmpty() && stripped.deviceURI.isEmpty() && stripped.status == Status::offline);
    // The list gave no vendor; the new entry takes it from the configuration.
    EXPECT_EQ(table.findByQueueName("New").value().vendorID, configuration.devices.velmoraVID);
}

TEST_F(Registry, TheBusEnrichesOnlyUSBEntries) {
    table.upsert({.serialNumber = "A1", .brandName = "Velmora", .connectionType = "USB"});
    table.upsert({.serialNumber = "A1-2", .connectionType = "USB"});
    table.upsert({.serialNumber = "A1", .connectionType = "WF"});
    // The second device has no serial, so its product 3 must not reach any entry.
    table.enrichWithUSBInfo({{.vid = 1, .pid = 2, .serialNumber = "A1", .locationId = "1-4"}, {.pid = 3}});

    const RegistryEntries entries = table.entries();
    // The bus reported no brand, and that must not blank the known one.
    EXPECT_EQ(entries[0].brandName, "Velmora");
    EXPECT_EQ(entries[0].usbPortIdentifier, "1-4");
    // "A1" is part of "A1-2", so both USB entries take product 2. The WiFi entry keeps 0 although
    // its serial is the same.
    EXPECT_THAT((QList{entries[0].productID, entries[1].productID, entries[2].productID}), ElementsAre(2, 2, 0));
}

TEST_F(Registry, ANewAddressMakesTheNetworkEntryOrMovesIt) {
    addVerifiedUSBPrinter();
    // There is no WiFi entry yet, so one is made from the USB entry. Unlike with `upsert`, the
    // speed comes along; the queue's name does not, as that queue prints over USB.
    table.updateIPAddress("A12345", "WiFi", "10.0.0.5");
    const Entry made = table.find("A12345", "WF").value();
    EXPECT_TRUE(made.model == "7731W" && made.speed == "5" && made.printerName.isEmpty());
    EXPECT_EQ(made.status, Status::online);

    // The second address changes the entry in place: the device URI follows it, and there are
    // still two entries.
    table.updateIPAddress("A12345", "WiFi", "10.0.0.9");
    EXPECT_EQ(table.findByIP("10.0.0.9").value().deviceURI, "socket://10.0.0.9");
    EXPECT_EQ(table.entries().size(), 2);
}

TEST_F(Registry, StatusesOfTheListedPrintersAreSavedInOneChange) {
    table.upsert({.serialNumber = "A12345", .connectionType = "WF", .status = Status::offline});
    table.upsert({.serialNumber = "A12345", .connectionType = "USB", .status = Status::online});
    int announcements = 0;
    QObject::connect(&table, &PrinterLookupTable::entriesChanged, [&] { ++announcements; });

    // The list names connections as the user sees them; a printer with no entry of its own gets none.
    table.updateStatus({{.connectionType = "WiFi", .status = Status::online, .serialNumber = "A12345"},
                        {.connectionType = "USB", .status = Status::offline, .serialNumber = "A12345"},
                        {.connectionType = "Ethernet", .status = Status::online, .serialNumber = "A12345"}});

    // Two entries changed, yet listeners hear of it once.
    EXPECT_EQ(announcements, 1);
    const RegistryEntries saved = PrinterLookupTable(runtime()).entries();
    // No "A12345:LAN" was made for the Ethernet line, although the serial is known.
    ASSERT_EQ(ids(saved), QStringList({"A12345:WF", "A12345:USB"}));
    EXPECT_EQ(saved[0].status, Status::online);
    EXPECT_EQ(saved[1].status, Status::offline);
}

TEST_F(Registry, ConcurrentChangesAreAllKeptAndOnlyChangesAreAnnounced) {
    table.upsert({.serialNumber = "A1", .connectionType = "USB"});
    // Atomic because the slot has no receiver object and so runs in whichever thread made the
    // change.
    std::atomic<int> announcements = 0;
    QObject::connect(&table, &PrinterLookupTable::entriesChanged, [&] { ++announcements; });

    {
        // The threads are joined when this scope ends, so both counts are final when they are
        // checked.
        std::array<std::jthread, 4> threads;
        for (std::jthread& thread : threads) {
            thread = std::jthread([&] {
                for (int round = 0; round < 5; ++round) {
                    table.recordAllConfigAttempt("A1:USB");
                    // No entry has this serial, so nothing changes and nothing may be announced.
                    table.updateStatus(
                        {{.connectionType = "USB", .status = Status::online, .serialNumber = "unknown"}});
                }
            });
        }
    }

    // Four threads of five rounds make 20 attempts. Announcing the status calls as well would give
    // 40, and an update lost between threads would leave fewer than 20 attempts.
    EXPECT_EQ(announcements, 20);
    EXPECT_EQ(PrinterLookupTable(runtime()).entries().first().allconfigAttempts, 20);
}

}
