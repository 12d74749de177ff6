/*
 * Runs the Mac back ends on scripted output of the system's command line tools, so no Mac is
 * needed. A test sets an answer with `tools.on`, calls the back end and checks either the parsed
 * result or the command lines that were asked for. A later answer for the same command takes the
 * place of the earlier one, so the order of the steps within a test matters. Bonjour's watching
 * and advertising go on in the background and are waited for with `eventually`.
 */
#include "kit/Sandbox.h"
#include "platform/macos/AppleScriptPrompt.h"
#include "platform/macos/DnsSdBonjour.h"
#include "platform/macos/LaunchdAgents.h"
#include "platform/macos/MacNetworkFacts.h"
#include "platform/macos/MacPrintSystem.h"
#include "platform/macos/MacWiFi.h"

#include <QJsonObject>

namespace corvane::test {

namespace {

class MacBackEnds : public SandboxTest {
protected:
    MacNetworkFacts network{tools};
    const IPv4Address printer{0x0A000005};
};

TEST_F(MacBackEnds, NetworkFactsFromTheTools) {
    // arp drops leading zeros, so each part is padded to two digits: `0` becomes 00 and `4`
    // becomes 04.
    tools.on("arp -n 10.0.0.5", "? (10.0.0.5) at 0:1a:2B:3c:4:5e on en0 ifscope [ethernet]\n");
    EXPECT_EQ(network.arpMAC(printer), "001A2B3C045E");
    tools.on("arp", "? (10.0.0.5) at (incomplete) on en0\n");
    EXPECT_EQ(network.arpMAC(printer), std::nullopt);

    tools.on("host", "p.local is an alias for q.\nq has address 10.0.0.5\nq has address 10.0.0.6\n");
    EXPECT_EQ(network.resolveIPv4Directly("p.local."), printer);
    EXPECT_EQ(network.resolveIPv4Directly("-l"), std::nullopt);

    tools.on("ping", "", 2);
    EXPECT_FALSE(network.ping(printer));
    network.pingSeries(printer, {}, {});
    EXPECT_THAT(tools.commandLines("ping"), ElementsAre("ping -c 1 -t 2 10.0.0.5", "ping -c 4 -i 1 -W 2000 10.0.0.5"));

    EXPECT_EQ(
        MacNetworkFacts::choosePrimary({{"bridge0", {1}}, {"en2", {2}}, {"en10", {3}}, {"en10", {4}}})->address.bits,
        4U);
}

TEST_F(MacBackEnds, WiFiFacts) {
    using Gateway = WiFiCredentialHelper::Gateway;
    const MacWiFi wifi(tools, network, 14);
    // The blank line ends the Wi-Fi port's block, so en9 is not its device.
    tools.on("networksetup -list", "Hardware Port: Wi-Fi\n\nDevice: en9\n");
    EXPECT_EQ(wifi.wifiInterfaceName(), std::nullopt);

    tools.on("networksetup -list", "Hardware Port: Ethernet\nDevice: en0\n\nHardware Port: AirPort\nDevice: en1\n");
    tools.on("networksetup -getairportnetwork en1", "You are not associated with an AirPort network.\n");
    EXPECT_EQ(wifi.getCurrentSSID(), std::nullopt);
    tools.on("networksetup -getairportnetwork en1", "Current Wi-Fi Network: Office 5G \n");
    EXPECT_EQ(wifi.getCurrentSSID(), "Office 5G");
    // The BSSID line comes first and also contains `SSID :`, so the key has to match as a whole.
    tools.on("ipconfig getsummary en1", "  BSSID : 0:1:2:3:4:5\n  SSID : Office 5G\n");
    EXPECT_EQ(wifi.ssidOfInterface("en1"), "Office 5G");

    tools.on("security find-generic-password -D AirPort network password -a Office 5G -w", "secret\n");
    EXPECT_EQ(MacWiFi(tools, network, 15).getWiFiPassword("Office 5G"), std::nullopt);
    // Has to stand before the next call, which does run `security`: with 15 the tool isn't even
    // started, with 14 it is.
    EXPECT_THAT(tools.commandLines("security"), IsEmpty());
    EXPECT_EQ(wifi.getWiFiPassword("Office 5G"), "secret");

    EXPECT_EQ(wifi.getNetworkGateway({}), (Gateway{"255.255.255.0", "192.168.1.1"}));
    tools.on("route -n get default", "    gateway: 10.0.0.1\n  interface: en1\n");
    // A mask without a router is not used: the gateway then comes from the default route and the
    // mask stays 255.255.255.0. Once both are given, both are taken, and the `IPv6 Router` line
    // must not replace 10.0.0.2.
    tools.on("networksetup -getinfo", "Subnet Mask: 255.255.0.0\n");
    EXPECT_EQ(wifi.getNetworkGateway("Office 5G"), (Gateway{"255.255.255.0", "10.0.0.1"}));
    tools.on("networksetup -getinfo", "Subnet Mask: 255.255.0.0\nRouter: 10.0.0.2\nIPv6 Router: none\n");
    EXPECT_EQ(wifi.getNetworkGateway("Office 5G"), (Gateway{"255.255.0.0", "10.0.0.2"}));
}

TEST_F(MacBackEnds, DescribesALaunchAgent) {
    LaunchdAgents agents(tools, file("home"), 501);
    // The nested `state = active` must not win over the job's own state. A missing state shows as
    // `?`, and a tool that never started is told by its error, not by its exit code of -1.
    const std::pair<ProcessResult, QString> cases[] = {
        {{.output = "a = {\n\tstate = running\n\tpid = 812\n\t\tstate = active\n}"}, "state running pid 812"},
        {{.output = "\tlast exit code = 1\n"}, "state ?, last exit 1"},
        {{.exitCode = 113}, "not loaded (launchctl exit 113)"},
        {{.end = ProcessResult::End::failedToStart, .exitCode = -1, .startError = "gone"}, "launchctl failed: gone"},
    };
    for (const auto& row : cases) {
        tools.on("launchctl print gui/501/a", [&](const ProcessRequest&) { return row.first; });
        EXPECT_EQ(agents.status("a").describe(), row.second);
    }
}

TEST_F(MacBackEnds, BrowsesResolvesAndWatches) {
    DnsSdBonjour bonjour(tools);
    // One service seen on two interfaces is listed once, without the trailing blank. The third
    // line is a removal whose name begins with `Add`, so the kind of event has to be read from its
    // own column.
    tools.on("dns-sd -B _ipp._tcp local.", "Browsing for _ipp._tcp.local.\n"
                                           "9:00:01.000  Add  3  4 local.  _ipp._tcp.   TV-7731R Label \n"
                                           "9:00:01.000  Add  2  5 local.  _ipp._tcp.   TV-7731R Label\n"
                                           "9:00:02.000  Rmv  0  4 local.  _ipp._tcp.   Adder\n");
    // In the TXT line a word without `=`, such as `printer`, belongs to the value before it. An
    // escaped blank keeps `a=b` inside `product`, and `usb_SER` stays as a key with an empty
    // value.
    tools.on("dns-sd -L TV-7731R Label _ipp._tcp local.",
             "Lookup TV-7731R Label._ipp._tcp.local.\n"
             "9:00:03.000  TV-7731R\\032Label._ipp._tcp.local. can be reached at printer.local.:631 (interface 4)\n"
             R"( priority=0 ty=Label printer product=\(Velmora\ a=b\) usb_SER=)"
             "\n");
    const BonjourService expected{
        .name = "TV-7731R Label",
        .host = "printer.local",
        .port = 631,
        .txt = {{"priority", "0"}, {"ty", "Label printer"}, {"product", "(Velmora a=b)"}, {"usb_SER", ""}}};

    EXPECT_THAT(bonjour.browse(ippServiceType, 5s).names, ElementsAre("TV-7731R Label"));
    EXPECT_EQ(bonjour.resolve("TV-7731R Label", ippServiceType, 5s).service, expected);
    // `dns-sd -L` runs on until it is stopped, so resolving has to end it once the answer is
    // there.
    EXPECT_TRUE(tools.requests().back().stop.stop_requested());
    EXPECT_EQ(bonjour.resolve("Silent", ippServiceType, 5s).service, std::nullopt);

    const auto watch = bonjour.watch(ippServiceType);
    EXPECT_TRUE(eventually([&] { return watch->services() == QList{expected}; }));
}

TEST_F(MacBackEnds, AdvertisingReplacesOnlyWhatChanged) {
    DnsSdBonjour bonjour(tools);
    const BonjourAdvertisement first{.name = "A", .subtypes = {"_universal", "_print"}, .port = 6311, .txt = {"n=a b"}};
    // Finds the first request for a name and returns its stop token. Searching a copy keeps the
    // iterators valid while the background work adds requests.
    const auto registration = [&](const QString& name) {
        const auto requests = tools.requests();
        const auto found = std::ranges::find(requests, name, [](const auto& request) { return request.arguments[1]; });
        return found == requests.end() ? std::nullopt : std::optional(found->stop);
    };

    bonjour.advertise({first, {.name = "B", .port = 1}});
    ASSERT_TRUE(eventually([&] { return registration("A") && registration("B"); }));
    EXPECT_THAT(tools.commandLines(), Contains("dns-sd -R A _ipp._tcp,_universal,_print local. 6311 n=a b"));

    bonjour.advertise({first, {.name = "C", .port = 1}});
    // C's start shows that the second call has taken effect; only then do the tokens of B and A
    // tell anything.
    ASSERT_TRUE(eventually([&] { return registration("C").has_value(); }));
    EXPECT_TRUE(registration("B")->stop_requested());
    EXPECT_FALSE(registration("A")->stop_requested());
}

TEST_F(MacBackEnds, PrintSystemCorners) {
    MacPrintSystem system(tools, "/Users/ann", file("ppd"));
    writeFile(file("ppd/Q.ppd"), "*PPD-Adobe \xE9");
    EXPECT_EQ(system.queuePPD("Q").text(), "*PPD-Adobe é");
    // This path leads back to the file just read, yet a queue name with a path in it finds
    // nothing.
    EXPECT_EQ(system.queuePPD("../ppd/Q").state, QueuePPD::State::none);

    // Output counts only if it begins like a PPD and the tool ended by itself: the last row starts
    // well but was cut off.
    const std::pair<ProcessResult, bool> generated[] = {
        {{.output = "*PPD-Adobe: 4.3"}, true},
        {{.output = "ERROR"}, false},
        {{.end = ProcessResult::End::timedOut, .exitCode = 15, .output = "*PPD-Adobe: 4"}, false},
    };
    for (const auto& row : generated) {
        tools.on("ipp2ppd ipp://a everywhere", [&](const ProcessRequest&) { return row.first; });
        EXPECT_EQ(system.generatePPD("ipp://a", 20s).has_value(), row.second);
    }

    tools.on("plutil -extract", R"([{"Network":"n","PrinterID":"_A_B"}])");
    system.setLastUsedPrinters(system.lastUsedPrinters());
    EXPECT_THAT(tools.commandLines("plutil -replace"),
                ElementsAre(HasText(R"(LastUsedPrinters -json [{"Network":"n","PrinterID":"_A_B"}] /Users/ann/)")));
}

TEST_F(MacBackEnds, TheAdministratorsCommandStaysOutOfTheScript) {
    const QString hostile = R"(x";touch pwn;')";
    AppleScriptPrompt(tools).run("/bin/sh", {hostile});
    // The values follow `--` as arguments, so quotes in them can't end a string in the script's
    // text.
    EXPECT_THAT(tools.requests().at(0).arguments, ElementsAre("-e", Not(HasText("pwn")), "--", "/bin/sh", hostile));
}

}

}
