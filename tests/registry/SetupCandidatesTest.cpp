#include "registry/SetupCandidates.h"

#include "kit/Printing.h"

namespace corvane::test {

namespace {

using Entry = PrinterLookupEntry;

/// `flags` holds the first letters of the interfaces that are switched on.
Entry entry(const QString& serial, const QString& connection, const QString& queue, const QString& flags) {
    return {.serialNumber = serial,
            .model = "7731W",
            .connectionType = connection,
            .printerName = queue,
            .ethernetMAC = "eth",
            .wifiMAC = "wifi",
            .bluetoothMAC = "bt",
            .wifiEnabled = flags.contains(u'W') ? "yes" : "Y",
            .bluetoothEnabled = flags.contains(u'B') ? "YES" : "",
            .ethernetEnabled = flags.contains(u'E') ? "YES" : "NO",
            .propertiesVerified = true};
}

InstalledPrinter queue(const QString& serial, const QString& connection,
                       PrinterConnectionStatus status = PrinterConnectionStatus::online) {
    return {.connectionType = connection, .model = "7731W", .status = status, .serialNumber = serial};
}

}

TEST(SetupCandidates, EachInterfaceWithoutAQueueIsOfferedOnce) {
    const InstalledPrinter onUSB = queue("A1", "USB");
    InstalledPrinter paused = queue("A1", "USB", PrinterConnectionStatus::offline);
    paused.stopReason = "Paused";
    const struct {
        const char* situation;
        RegistryEntries entries;
        QList<InstalledPrinter> installed;
        QStringList offered;
        QList<PrinterInfo> bus = {};
    } cases[] = {
        {"all switched on",
         {entry("A1", "USB", "Q", "WEB")},
         {onUSB},
         {"A1 WiFi wifi", "A1 Ethernet eth", "A1 Bluetooth bt"}},
        {"unplugged", {entry("A1", "USB", "Q", "W")}, {queue("A1", "USB", PrinterConnectionStatus::offline)}, {}},
        // CUPS keeps a stopped queue's jobs; the printer is no less on USB.
        {"its USB queue stopped",
         {entry("A1", "USB", "Q", "B")},
         {paused},
         {"A1 Bluetooth bt"},
         {{.serialNumber = "A1"}}},
        {"stopped and unplugged", {entry("A1", "USB", "Q", "B")}, {paused}, {}, {{.serialNumber = "B2"}}},
        {"no USB queue recorded", {entry("A1", "USB", "", "W")}, {onUSB}, {}},
        {"an entry without a queue comes first",
         {entry("A1", "USB", "Q", "WB"), entry("A1", "BT", "", "B")},
         {onUSB},
         {"A1 Bluetooth bt", "A1 WiFi wifi"}},
        {"installed under other words",
         {entry("A1", "USB", "Q", "WEB")},
         {onUSB, queue("TQA1", "WF"), queue("A1", "Bonjour"), queue("A1", "BT")},
         {}},
        {"the registry covers only networks",
         {entry("A1", "USB", "Q", "EB"), entry("A1", "LAN", "L", ""), entry("A1", "BT", "B", "")},
         {onUSB},
         {"A1 Bluetooth bt"}},
        {"a queue without a serial has one possible owner",
         {entry("A1", "USB", "Q", "E"), entry("B2", "USB", "R", "W")},
         {onUSB, queue("", "Ethernet")},
         {}},
        {"or two",
         {entry("A1", "USB", "Q", "E"), entry("B2", "USB", "R", "E")},
         {onUSB, queue("", "Ethernet")},
         {"A1 Ethernet eth"}},
        {"the serial implies it",
         {entry("A1W", "USB", "Q", ""), entry("B2e", "USB", "R", ""), entry("C3B", "USB", "S", "")},
         {queue("A1W", "USB"), queue("B2e", "USB"), queue("C3B", "USB"), queue("", "WiFi")},
         {"A1W WiFi wifi", "B2e Ethernet eth"}},
    };
    for (const auto& [situation, entries, installed, offered, bus] : cases) {
        QStringList rows;
        for (const SetupInterface& row : potentialSetupInterfaces(entries, installed, bus))
            rows << QStringList{row.serial, row.interfaceType, row.macAddress}.join(u' ');
        EXPECT_EQ(rows, offered) << situation;
    }
}

}
