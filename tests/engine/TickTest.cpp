/*
 * Checks which printers the engine serves, tick by tick, as USB, the network and the registry
 * change. The first test calls PrinterCandidates::network directly to see how registry rows,
 * remembered addresses and sightings are merged. The others run an offline engine: they arrange
 * the fake links and files, call start(), advance with tick(), then read the serving file, the
 * known networks or the Bonjour advertisements. What a tick leaves behind carries over, so the
 * order of steps within a test matters.
 */
#include "engine/PrinterCandidates.h"
#include "engine/fakes/OfflineEngine.h"
#include "link/EngineStatusFiles.h"
#include "link/KnownPrinters.h"
#include "share/ShareSettings.h"

namespace corvane::test {

namespace {

QByteArray lanRow(const QByteArray& serial, const QByteArray& ip) {
    return R"({"serialNumber":")" + serial + R"(","model":"7731R","connectionType":"LAN","ipAddress":")" + ip +
           R"(","ethernetMAC":"02:77:31:0e:00:01"})";
}

TEST(PrinterCandidates, WhatTheEngineHasSeenStandsOverTheRegistryOnlyUntilTheRegistryHasWordOfThePrinterAgain) {
    using PrinterCandidates::Sighting;
    // The fraction matters: a row written 400 ms earlier still falls in the same second, and the
    // case for it below expects that row to win as if it were newer.
    const WallTime seenAt = fromUnixSeconds(1'800'000'000.4);
    const auto row = [](const QString& serial, const QString& ip, std::optional<WallTime> written = {}) {
        return LookupRecord{
            .serialNumber = serial, .model = "7731R", .connectionType = "LAN", .ipAddress = ip, .lastUpdated = written};
    };
    const KnownNetwork moved{"7731R00001E", "7731R", "10.0.0.6"};
    const KnownNetwork listed{"7731R00001E", "7731R", "10.0.0.5"};
    const Sighting sighting{moved, seenAt};
    const std::tuple<const char*, QList<LookupRecord>, QList<KnownNetwork>, QList<KnownNetwork>> cases[] = {
        {"a row with no time", {row("7731R00001E", "10.0.0.5")}, {}, {moved}},
        {"an older row", {row("7731R00001E", "10.0.0.5", seenAt - 1min)}, {}, {moved}},
        {"a row that has caught up", {row("7731R00001E", "10.0.0.6", seenAt + 1min)}, {}, {moved}},
        {"a newer row", {row("7731R00001E", "10.0.0.5", seenAt + 1min)}, {}, {listed}},
        {"a row of the sighting's second", {row("7731R00001E", "10.0.0.5", seenAt - 400ms)}, {}, {listed}},
        {"a newer row without an address", {row("7731R00001E", "", seenAt + 1min)}, {}, {}},
        {"an older row without an address", {row("7731R00001E", "", seenAt - 1min)}, {}, {moved}},
        {"another printer's newer row for that address",
         {row("7731R00001E", "10.0.0.5"), row("7731R00002E", "10.0.0.6", seenAt + 1min)},
         {},
         {listed, {"7731R00002E", "7731R", "10.0.0.6"}}},
        {"no row, a remembered address", {}, {listed}, {moved}},
        {"a Wi-Fi row",
         {{"7731R00001E", "7731R", "WF", "10.0.0.7"}},
         {},
         {{"7731R00001E", "7731R", "10.0.0.7", true}, moved}},
    };
    for (const auto& [name, registry, remembered, expected] : cases)
        EXPECT_EQ(PrinterCandidates::network(registry, remembered, {sighting}), expected) << name;

    // Found by its serial alone, which any device may show: the registry's address comes first, to win once it answers.
    const Sighting bySerial{moved, seenAt, false};
    // An untimed row keeps its place ahead of such a sighting instead of giving way to it, while a
    // newer row still removes the sighting altogether.
    const std::tuple<const char*, QList<LookupRecord>, QList<KnownNetwork>> bySerialCases[] = {
        {"a row with no time", {row("7731R00001E", "10.0.0.5")}, {listed, moved}},
        {"a newer row", {row("7731R00001E", "10.0.0.5", seenAt + 1min)}, {listed}},
        {"no row", {}, {moved}},
    };
    for (const auto& [name, registry, expected] : bySerialCases)
        EXPECT_EQ(PrinterCandidates::network(registry, {}, {bySerial}), expected) << name;
}

class TickTest : public EngineTest {
protected:
    // Read from disk at each call, so the tests see what the engine has written for others and not
    // its inner state.
    QList<ServingEntry> entries() const { return EngineServingFile::load(EngineServingFile::path(paths)); }
    QStringList serving() const { return EngineServingFile::keys(entries()); }
};

TEST_F(TickTest, ServesWhatAnswersAndSaysSoInBothFiles) {
    links.bus.plug("7731R00001E");
    // This serial must turn up in usbSeen but never in the serving list. The device after it, with
    // another product ID, must appear in neither.
    links.bus.plug("COUNTERFEIT");
    links.bus.plug({.vid = DeviceValidation().velmoraVID, .pid = 0x0001, .serialNumber = "7731R00009U"});
    links.network.addPrinter("10.0.0.5");
    writeRegistry('[' + lanRow("7731R00001E", "10.0.0.5") + ',' + lanRow("7731R00002E", "10.0.0.6") + R"(,
        {"serialNumber":"7731HG00001P","connectionType":"USB","bluetoothMAC":"DC-0D-30-0B-00-01"},
        {"serialNumber":"7731M00001P","connectionType":"BT","bluetoothMAC":"00-77-31-0B-00-01"}])");
    start();
    tick();

    const QStringList expected{"7731HG00001P/ble", "7731M00001P/bt", "7731R00001E/lan", "7731R00001E/usb"};
    EXPECT_EQ(serving(), expected);
    EXPECT_EQ(entries().first(), (ServingEntry{"7731R00001E", {"usb", "lan"}, "10.0.0.5"}));
    const EngineHealthRecord health = EngineHealthFile::load(EngineHealthFile::path(paths)).value();
    EXPECT_EQ(health.serving, expected);
    EXPECT_THAT(health.usbSeen, UnorderedElementsAre("7731R00001E", "COUNTERFEIT"));
    EXPECT_GE(*health.tickAt - *health.startedAt, 3s);
    EXPECT_THAT(log.text(), HasText("[AutoAdd] 7731R00001E arrived on USB"));

    writeRegistry("[]");
    tick();
    EXPECT_EQ(serving(), expected) << "the engine remembers its printers";
}

TEST_F(TickTest, APrinterIsDroppedOnlyAfterSeveralMissesAndNotForBeingFrozen) {
    writeFile(paths.supportFile("engine-net-probe-interval"), "1\n");
    links.bus.plug("7731R00001U");
    links.network.addPrinter("10.0.0.5");
    writeRegistry('[' + lanRow("7731R00001E", "10.0.0.5") + ']');
    start();

    links.bus.unplug("7731R00001U");
    links.network.remove("10.0.0.5");
    // Two misses leave both queues standing and the third drops them, over USB and the network
    // alike.
    tick(2);
    EXPECT_EQ(serving().size(), 2);
    tick();
    EXPECT_THAT(serving(), IsEmpty());

    const ScriptedPrinter& printer = links.network.addPrinter("10.0.0.5");
    tick();
    links.state.markFrozen("10.0.0.5", "Dock", clock.now());
    // Five ticks are more than the three misses that dropped it above. It stays served, and the
    // session count stays at the one opened before the freeze, so a frozen printer is not
    // contacted either.
    tick(5);
    EXPECT_THAT(serving(), ElementsAre("7731R00001E/lan"));
    EXPECT_EQ(printer.sessions().size(), 1);

    links.state.clearFrozen("10.0.0.5", PrinterLinkState::Announce::no);
    // With the long interval, ten more ticks must open no second session even though the printer
    // is no longer frozen.
    writeFile(paths.supportFile("engine-net-probe-interval"), "600");
    tick(10);
    EXPECT_EQ(printer.sessions().size(), 1);
}

TEST_F(TickTest, ARememberedAddressNeverOverrulesTheRegistry) {
    // All three addresses answer, so a wrong choice cannot be hidden by a silent one.
    for (const char* ip : {"10.0.0.5", "10.0.0.6", "10.0.0.7"})
        links.network.addPrinter(ip);
    ASSERT_TRUE(KnownNetworkStore::save(KnownNetworkStore::path(paths),
                                        {{"7731R00001E", "7731R", "10.0.0.5"}, {"7731R00002E", "7731R", "10.0.0.6"}}));
    writeRegistry('[' + lanRow("7731R00001E", "10.0.0.6") + ']');
    start();

    EXPECT_THAT(entries(), ElementsAre(ServingEntry{"7731R00001E", {"lan"}, "10.0.0.6"}));
    EXPECT_THAT(KnownNetworkStore::load(KnownNetworkStore::path(paths)),
                ElementsAre(KnownNetwork{"7731R00001E", "7731R", "10.0.0.6"}));

    // Discovery saw the printer leave its address for a newcomer, which need not have a queue yet.
    ASSERT_TRUE(KnownNetworkStore::save(KnownNetworkStore::path(paths), {{"7731R00001E", "7731R", "10.0.0.7"}}));
    writeRegistry('[' + lanRow("7731R00001E", "") + ']');
    tick();
    EXPECT_THAT(entries(), IsEmpty());
}

TEST_F(TickTest, AdvertisesWhatIsSharedAndAnewOnlyAfterAChange) {
    links.bus.plug("7731R00001E");
    links.network.addPrinter("10.0.0.5");
    writeRegistry('[' + lanRow("7731R00001E", "10.0.0.5") + ']');
    // Taken before start(), because vel_since at the end must give this second and not the later
    // one in which the sharing changed.
    const qint64 since = wholeSeconds(clock.now().time_since_epoch());
    start();
    tick(3);
    ASSERT_EQ(platform.bonjour.advertised().size(), 2);
    // Both queues go out in a single call, and the further ticks add none while nothing changes.
    EXPECT_EQ(platform.bonjour.advertiseCount(), 1);
    EXPECT_FALSE(parseTxtEntries(platform.bonjour.advertised().first().txt).contains("vel_since"));

    const ShareSettingsStore shares(paths);
    // Turning off printing withdraws the USB queue's advertisement, which leaves only the LAN one.
    ASSERT_TRUE(shares.save({.print = false}, "7731R00001E/usb"));
    // Allowing actions is what brings in the entries for control, such as vel_since, which was
    // absent before. The actions are advertised as identify,raw whatever their order here, and the
    // registry's 02:77:31:0e:00:01 appears with dashes and capitals.
    ASSERT_TRUE(shares.save({.allowed = {"raw", "identify"}}, "7731R00001E/lan"));
    tick();
    ASSERT_EQ(platform.bonjour.advertised().size(), 1);
    const BonjourAdvertisement advertisement = platform.bonjour.advertised().first();
    EXPECT_EQ(advertisement.name, "Velmora 7731R 7731R00001E LAN @ desk");
    EXPECT_THAT(advertisement.txt,
                testing::IsSupersetOf(QStringList{
                    "rp=ipp/print/7731R00001E/lan", "ty=Velmora 7731R", "UUID=7A11E0C2-5C3B-4D6E-9F10-1EA21A5CB009",
                    "adminurl=http://desk.local:6311", "usb_SER=7731R00001E", "note=Velmora Print Engine", "vel_api=1",
                    "vel_ip=10.0.0.5", "vel_mac=02-77-31-0E-00-01", "vel_ctl=identify,raw", "vel_host=desk.local",
                    "vel_hostip=192.168.1.10", "vel_since=" + QString::number(since)}));
}

}

}
