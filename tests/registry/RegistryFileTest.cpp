#include "registry/RegistryFile.h"

#include "core/Json.h"
#include "kit/Sandbox.h"
#include "registry/PrinterLookupTable.h"

namespace corvane::test {

class RegistryOnDisk : public SandboxTest {
protected:
    RegistryEntries load(const QByteArray& content) {
        writeFile(path, content);
        return PrinterLookupTable(runtime()).entries();
    }

    const QString path = paths.supportFile("printer-lookup.json");
};

TEST_F(RegistryOnDisk, EveryFieldSurvivesUnderItsOwnKey) {
    const QByteArray content = R"([{
        "allconfigAttempts": 3, "bluetoothEnabled": "NO", "bluetoothMAC": "02-00-00-00-00-03", "brandName": "Velmora",
        "connectionType": "WF", "darkness": "8", "deviceURI": "socket://10.0.0.5", "displayName": "Packing desk",
        "ethernetEnabled": "no", "ethernetMAC": "02-00-00-00-00-01", "firmware": "V1.2", "gapSize": "3",
        "ipAddress": "10.0.0.5", "labelType": "GAP", "lastAllConfigAttempt": "2025-03-01T10:20:31Z",
        "lastAllConfigDate": "2025-03-01T10:20:30Z", "lastUpdated": "2025-03-01T10:20:32Z", "model": "7731W",
        "paperHeight": "6", "paperWidth": "4", "printerName": "Desk", "productID": 7, "propertiesVerified": true,
        "serialNumber": "A1", "speed": "5", "status": "Offline", "usbPortIdentifier": "1-2", "vendorID": 9,
        "wifiEnabled": "YES", "wifiMAC": "02-00-00-00-00-02"}])";
    const RegistryEntries entries = load(content);

    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id(), "A1:WF");
    EXPECT_EQ(entries[0].wifiMAC, "02-00-00-00-00-02");
    EXPECT_EQ(Json::parse(RegistryFile::encode(entries)), Json::parse(content));
}

TEST_F(RegistryOnDisk, MissingValuesTakeDefaultsAndAbsentDatesAreNotWritten) {
    const RegistryEntries entries = load(R"([{"serialNumber": "A1", "propertiesVerified": null, "other": 1}])");

    EXPECT_THAT(entries, ElementsAre(PrinterLookupEntry{.serialNumber = "A1", .lastUpdated = clock.now()}));
    EXPECT_EQ(Json::parse(RegistryFile::encode(entries))[0].toObject().size(), 28);
}

TEST_F(RegistryOnDisk, OneBadValueDiscardsTheListButNotTheFile) {
    for (const QByteArray bad :
         {R"({"vendorID": "0"})", R"({"model": 1})", R"({"propertiesVerified": "true"})", "7",
          R"({"lastUpdated": "2025-03-01T10:20:30.250Z"})", R"({"lastAllConfigDate": "2025-13-01T10:20:30Z"})", "{"}) {
        const QByteArray content = R"([{"serialNumber": "A1"}, )" + bad + "]";
        EXPECT_THAT(load(content), IsEmpty()) << bad.data();
        EXPECT_EQ(readFile(path), content);
    }

    PrinterLookupTable(runtime()).clearAll();
    EXPECT_EQ(Json::readFile(path), QJsonArray());
}

TEST_F(RegistryOnDisk, OldContentIsRepairedOnLoad) {
    const RegistryEntries entries = load(R"([
        {"serialNumber": "A1", "connectionType": "bonjour", "printerName": "Desk", "ipAddress": "10.0.0.5", "speed": "4"},
        {"serialNumber": "", "connectionType": "USB"},
        {"serialNumber": "B2", "connectionType": "wifi", "wifiMAC": "0a:0b:0c:0d:0e:0f"},
        {"serialNumber": "A1", "connectionType": "Network", "ipAddress": "10.0.0.9", "speed": "6",
         "propertiesVerified": true}])");

    EXPECT_THAT(entries, ElementsAre(PrinterLookupEntry{.serialNumber = "A1",
                                                        .connectionType = "LAN",
                                                        .printerName = "Desk",
                                                        .ipAddress = "10.0.0.9",
                                                        .propertiesVerified = true,
                                                        .speed = "4",
                                                        .lastUpdated = clock.now()},
                                     PrinterLookupEntry{.serialNumber = "B2",
                                                        .connectionType = "WF",
                                                        .wifiMAC = "0A-0B-0C-0D-0E-0F",
                                                        .lastUpdated = clock.now()}));
}

TEST_F(RegistryOnDisk, DumpsAreThrottledAndTheirFileIsRestartedWhenTooLarge) {
    const QString dump = paths.logFile("lookup-table.log");
    PrinterLookupTable table(runtime());
    table.upsert({.serialNumber = "A1", .vendorID = 0xF055, .connectionType = "USB"});

    writeFile(dump, QByteArray(5'000'000, '.'));
    table.debugDump("first");
    clock.advance(59s);
    table.debugDump("too soon");
    EXPECT_THAT(readFile(dump), testing::AllOf(HasText(".=== LOOKUP"), HasText("first"), Not(HasText("too soon"))));

    clock.advance(1s);
    table.debugDump("second");
    const QByteArray text = readFile(dump);
    EXPECT_TRUE(text.startsWith("=== LOOKUP TABLE DUMP ["));
    EXPECT_THAT(text, HasText("] caller: second ===\nEntries: 1\n\n--- Entry 0 ---\n  id:              A1:USB\n"));
    EXPECT_THAT(text, HasText("  vendorID:        0xF055\n  productID:       0x0\n"));
    EXPECT_TRUE(text.endsWith("  allconfigAttempts:0/120\n  lastAllConfigAttempt:never\n\n=== END DUMP ===\n\n"));
}

}
