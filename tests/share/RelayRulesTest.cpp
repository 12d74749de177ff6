/*
 * Pins down three rules of the relay: which peer addresses count as private, how a request line
 * becomes a route, and which bytes an action gives. Addresses and routes are checked against
 * tables of text, each with a table of near misses beside it. The power-test label is also run on
 * the simulated printer, so there the printed result counts and not the bytes.
 */
#include "kit/Sandbox.h"
#include "link/PrinterCommands.h"
#include "printer-sim/SimulatedPrinter.h"
#include "share/RawCommandFilter.h"
#include "share/RelayAction.h"
#include "share/RelayPeerPolicy.h"
#include "share/RelayProtocol.h"

namespace corvane::test {

namespace {

TEST(RelayPeerPolicy, OnlyTheLocalNetworkIsPrivate) {
    // The edges of the ranges matter: 172.16 to 172.31 is in, while 172.15 and 172.32 in the next
    // table are out, and febf is in while fec0 is out. Letter case and a zone such as %en0 make no
    // difference.
    for (const char* host :
         {"10.1.2.3", "127.0.0.1", "169.254.3.4", "172.16.0.1", "172.31.255.255", "192.168.1.20", "::1", "LocalHost",
          "::FFFF:192.168.0.2", "fe80::1%en0", "febf::1", "fd12:3456::1", "fc00::"})
        EXPECT_TRUE(RelayPeerPolicy::isPrivate(host)) << host;
    // Whatever is not a whole address counts as not private, so an octet of 256, a part too few or
    // too many and an ordinary host name are refused. A mapped IPv4 address is judged by the IPv4
    // part.
    for (const char* host :
         {"172.15.0.1", "172.32.0.1", "169.253.0.1", "192.169.0.1", "203.0.113.5", "::ffff:8.8.8.8", "2001:db8::1",
          "fec0::1", "1fe80::1", "::", "fd12", "desk.local", "", "?", "10.0.0.256", "10.2.3", "10.2.3.4.5"})
        EXPECT_FALSE(RelayPeerPolicy::isPrivate(host)) << host;
}

TEST(RelayRoute, MatchesMethodAndSegmentsExactly) {
    // Empty segments drop out, but escapes stay as sent: s%31 does not become s1. The query ends
    // at a further question mark, so refresh=1?x=2 refreshes and x=2?refresh=1 does not. Only the
    // exact values 1 and true count, and an action ignores them.
    const std::pair<QByteArray, QString> cases[] = {
        {"GET //vel//v1/capabilities/?refresh=1", "capabilities"},
        {"GET /vel/v1/printers/s%31/label-sizes", "label-sizes s%31"},
        {"GET /vel/v1/printers/S/usb/info?a=b&refresh=true", "info S/usb refresh"},
        {"GET /vel/v1/printers/S/ble/info?refresh=1", "info S/ble refresh"},
        {"GET /vel/v1/printers/S/usb/info??refresh=1", "info S/usb refresh"},
        {"GET /vel/v1/printers/S/usb/info?refresh=1?x=2", "info S/usb refresh"},
        {"GET /vel/v1/printers/S/usb/info?x=2?refresh=1", "info S/usb"},
        {"GET /vel/v1/printers/S/lan/info?refresh=TRUE&refresh=10", "info S/lan"},
        {"POST /vel/v1/printers/S/bt/action?refresh=1", "action S/bt"},
        {"POST /vel/v1/printers/raw/usb/raw", "raw raw/usb"},
    };
    const auto parse = [](const QByteArray& line) { return RelayRoute::parse(line.split(' ')[0], line.split(' ')[1]); };
    for (const auto& [line, text] : cases)
        EXPECT_EQ(parse(line).text(), text);

    // A default RelayRoute means no match. Method and transport are compared with their case, and
    // a path is good for one method only.
    for (const char* line :
         {"get /vel/v1/capabilities", "POST /vel/v1/capabilities", "GET /vel/v2/capabilities", "GET /vel/v1/",
          "GET /vel/v1/printers/capabilities", "GET /vel/v1/printers/S/usb/action",
          "POST /vel/v1/printers/S/wifi/action", "POST /vel/v1/printers/S/USB/raw", "POST /vel/v1/raw",
          "GET /vel/v1/printers/S/usb/label-sizes", "GET /vel/v1/printers/S/label-sizes/extra",
          "GET /vel/v1/queues/S/usb/info", "GET /vel/v1/printers/S/usb/invalid"})
        EXPECT_EQ(parse(line), RelayRoute{}) << line;
}

TEST(RelayAction, EachActionHasItsBytesAndNothingElseHas) {
    EXPECT_EQ(RelayAction::payload("calibrate", {}, 203), "AUTODETECT\r\n");
    EXPECT_EQ(RelayAction::payload("calibrate", "gap6", 203), "GAPDETECT 1200, 28\r\n");
    // A mode that means nothing is ignored here, whereas calibrate, which has modes, gives no
    // bytes for one it does not know, and Gap with a capital is unknown.
    EXPECT_EQ(RelayAction::payload("print-config", "nonsense", 203), "SELFTEST\r\n");
    EXPECT_EQ(RelayAction::payload("identify", {}, 203), identifyPrinterSequence().toUtf8());
    EXPECT_EQ(RelayAction::payload("restart", {}, 203), restartCommand());
    EXPECT_EQ(RelayAction::payload("calibrate", "Gap", 203), std::nullopt);
    EXPECT_EQ(RelayAction::payload("raw", {}, 203), std::nullopt);
}

TEST(RelayAction, ThePowerTestIsOneFourBySixLabelAtEitherResolutionAndChangesNoSetting) {
    for (const sim::Identity& identity : {sim::Identity::ethernet(), sim::Identity::highResolution()}) {
        const QByteArray label = RelayAction::payload("power-test", {}, identity.dpi).value();
        sim::SimulatedPrinter printer(identity);
        printer.exchange(label);
        EXPECT_THAT(printer.errors(), IsEmpty());
        ASSERT_EQ(printer.labelCount(), 1);
        // The size is in dots, so it must grow with the resolution: at 203 dpi, 4 by 6 inches is
        // 812 by 1218.
        EXPECT_EQ(printer.labels().first().size, QSize(4, 6) * identity.dpi);
        EXPECT_EQ(RawCommandFilter::check(label), std::nullopt);
    }
}

}

}
