/*
 * Saves and reloads the engine's JSON state files, and checks how transport keys, registry rows
 * and queue URIs are read. A damaged file loads as an empty value, not as the part that could
 * still be read.
 */
#include "kit/Sandbox.h"
#include "link/EngineStatusFiles.h"
#include "link/EngineURI.h"
#include "link/KnownPrinters.h"
#include "link/LookupSnapshot.h"

namespace corvane::test {
namespace {

using EngineFilesTest = SandboxTest;

TEST_F(EngineFilesTest, whatIsSavedLoadsAgainAndATruncatedFileIsEmpty) {
    const QString path = file("state.json");
    // Five bytes off the end leave the JSON open, so load must return a default-built value.
    // ASSERT_TRUE leaves this lambda alone, so the checks of the other files still run.
    const auto check = [&](auto save, auto load, const auto& content) {
        ASSERT_TRUE(save(path, content));
        EXPECT_TRUE(load(path) == content);
        writeFile(path, readFile(path).chopped(5));
        EXPECT_TRUE(load(path) == decltype(load(path))());
    };
    check(KnownNetworkStore::save, KnownNetworkStore::load, QList<KnownNetwork>{{"A", "7731W", "10.0.0.5", true}});
    check(KnownBluetoothStore::save, KnownBluetoothStore::load, QList<KnownBluetooth>{{"A", "7731M", "00:11"}});
    check(EngineServingFile::save, EngineServingFile::load, QList<ServingEntry>{{"A", {"usb", "lan"}, "10.0.0.5"}});
    check(EngineHealthFile::save, EngineHealthFile::load,
          EngineHealthRecord{"1.0", 812, clock.now() - 100s, clock.now(), {"A/usb"}, {"A"}});
}

TEST_F(EngineFilesTest, servedPrintersAreListedByTheirTransportKeys) {
    // Apart from case, the two Bluetooth addresses differ in the third byte, 30 against 31, and
    // that decides between ble and bt. The entry keeps the printer's order, while the keys come
    // out sorted.
    const ServedPrinter printer{.serial = "A",
                                .transports = {EngineTransport::usb({}), EngineTransport::network("10.0.0.5"),
                                               EngineTransport::bluetooth("dc:0d:30:00:00:01"),
                                               EngineTransport::bluetooth("DC:0D:31:00:00:01")}};
    const ServingEntry entry = ServingEntry::of(printer);
    EXPECT_EQ(entry.lanIP, "10.0.0.5");
    EXPECT_THAT(entry.transports, ElementsAre("usb", "lan", "ble", "bt"));
    EXPECT_THAT(EngineServingFile::keys({entry}), ElementsAre("A/ble", "A/bt", "A/lan", "A/usb"));
    EXPECT_EQ(printer.transport({}).value().key(), "usb");
}

TEST_F(EngineFilesTest, theRegistrysRowsNeedOnlyTheirOwnMembers) {
    writeFile(LookupSnapshot::path(paths), R"([{"serialNumber":"A","connectionType":"USB","ipAddress":"10.0.0.5"},
                                               {"serialNumber":"A","connectionType":"WF","ipAddress":"10.0.0.5"}])");
    // Both rows carry the address, but the USB row says nothing about the network, so WF decides.
    // An address in no row counts as tcp.
    EXPECT_EQ(ioTransportForIP(paths, "10.0.0.5"), IOLog::Transport::wifi);
    EXPECT_EQ(ioTransportForIP(paths, "10.0.0.6"), IOLog::Transport::tcp);

    // A serial of the wrong type voids the whole file, the good first row included.
    writeFile(LookupSnapshot::path(paths), R"([{"serialNumber":"A"}, {"serialNumber":7}])");
    EXPECT_THAT(LookupSnapshot::load(LookupSnapshot::path(paths)), IsEmpty());
}

TEST(EngineURI, namesASerialAndPerhapsATransport) {
    // An unknown transport, here LAN in capitals, is dropped without costing the serial, and a
    // doubled slash is passed over. The path word print is not accepted as a serial.
    const std::pair<const char*, std::optional<EngineURI>> cases[] = {
        {"ipp://localhost:6311/ipp/print/A/lan", EngineURI{"A", "lan"}},
        {"/ipp/print//A/LAN", EngineURI{"A", ""}},
        {"ipp://host/ipp/print/", std::nullopt},
        {"ipp://host/ipp/print/print", std::nullopt},
        {"socket://10.0.0.5", std::nullopt},
    };
    for (const auto& [uri, expected] : cases)
        EXPECT_EQ(EngineURI::parse(uri), expected) << uri;
    EXPECT_EQ(cases[0].second->localURI(), cases[0].first);
}

}
}
