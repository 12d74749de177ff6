/*
 * Starts two engines for one network printer and follows who announces it over Bonjour: the
 * earlier one stays the only sharer until it is killed, then the later takes over. Both hosts get
 * the same registry before either engine starts.
 */
#include "core/Json.h"
#include "link/LookupSnapshot.h"
#include "printer-sim/LanPort.h"
#include "system/share/TwoHostsTest.h"

namespace corvane::test {

namespace {

using ElectionTest = TwoHostsTest;

TEST_F(ElectionTest, OnlyTheEarlierEngineAdvertisesANetworkPrinterUntilItDies) {
    const sim::NetworkPrinter printer("10.77.0.2");
    const QJsonArray registry{QJsonObject{{"serialNumber", printer.serial()},
                                          {"model", printer.identity().model},
                                          {"connectionType", "LAN"},
                                          {"ipAddress", printer.lan.address()}}};
    ASSERT_TRUE(Json::writeFile(LookupSnapshot::path(paths), registry));
    ASSERT_TRUE(Json::writeFile(LookupSnapshot::path(other.paths()), registry));

    const auto watch = system.facilities().bonjour.watch(ippServiceType);
    // Two announcements at once fail this just as a wrong name does.
    const auto onlySharerIs = [&](const QString& name) {
        return watch->services().size() == 1 && watch->services().first().txt.value("vel_host") == name;
    };

    // By name host-a would win, so it must begin in a later second.
    const auto earlier = startEngine(other, printer.serial() + "/lan");
    ASSERT_TRUE(eventually([&] { return onlySharerIs("host-b.local"); }));
    const double since = watch->services().first().txt.value("vel_since").toDouble();
    // With `vel_since` at 1000, the wait ends once the clock reads 1001.
    ASSERT_TRUE(eventually([&] { return toUnixSeconds(clock.now()) >= since + 1; }));

    const auto later = startEngine(host, printer.serial() + "/lan");
    // Awaited first, because the next check would also pass if the later engine had simply not got
    // round to announcing yet.
    ASSERT_TRUE(eventually([&] { return logText(Logger::fileName).contains("is shared by host-b.local"); }));
    EXPECT_TRUE(eventually([&] { return onlySharerIs("host-b.local"); }));

    // SIGKILL cannot be caught, so the engine gets no chance to withdraw its announcement itself.
    earlier->stop(SIGKILL);
    EXPECT_TRUE(eventually([&] { return onlySharerIs("host-a.local"); }));
    EXPECT_THAT(logText(Logger::fileName), HasText("no other engine is sharing it now"));
    EXPECT_THAT(later->stop(), Succeeded());
}

}

}
