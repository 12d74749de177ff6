/*
 * Checks how a printer shared by an engine is recognised from its device URI, how its computer's
 * addresses are found, and how the record of shares seen is stored. The URI tests run the engines
 * against a fake clock, fake Bonjour and a fake network, so each lookup can be counted and timed.
 * The storage test needs no engine: it writes a real file in the sandbox and reads it back.
 */
#include "share/SharedEngines.h"

#include "kit/Sandbox.h"
#include "platform/fakes/FakePlatform.h"
#include "share/ShareSeenStore.h"

#include <QSysInfo>

namespace corvane::test {
namespace {

class EngineURIs : public SandboxTest {
protected:
    FakePlatform platform;
    SharedEngines engines{clock, platform.bonjour, platform.network};
};

TEST_F(EngineURIs, NameHostPortSerialAndTransport) {
    // The port falls back to 631, and the scheme may be in capitals. A serial of ten characters
    // passes while 7731R001E, with nine, gives no result. An unknown last part such as "wifi"
    // costs the transport but not the printer.
    const std::pair<QString, std::optional<SharedEngineInfo>> cases[] = {
        {"ipp://localhost:6311/ipp/print/7731R00001E/usb", {{"localhost", 6311, "7731R00001E", "usb"}}},
        {"IPPS://[fe80::1]/ipp/print/7731R0001E/wifi", {{"fe80::1", 631, "7731R0001E", {}}}},
        {"ipp://desk/ipp/print/7731R001E/lan", {}},
        {"ipp:///ipp/print/7731R00001E", {}},
        {"socket://desk/ipp/print/7731R00001E", {}},
    };
    for (const auto& [uri, info] : cases)
        EXPECT_EQ(engines.sharedEngineInfo(uri), info) << uri;

    const QString own = shortHost(QSysInfo::machineHostName());
    for (const QString& host : QStringList{"LOCALHOST", "::1", own.toUpper(), own + ".local"})
        EXPECT_TRUE(SharedEngineInfo{host}.isLocalHost()) << host;
    // A name that merely begins with this computer's name belongs to another computer.
    EXPECT_FALSE(SharedEngineInfo{own + "-2.local"}.isLocalHost());
}

TEST_F(EngineURIs, AnEnginesAdvertisementIsLookedUpOnceAMinuteAndNoOtherIs) {
    const QString uri = "dnssd://Front%20Desk._IPPS._TCP.local./?uuid=7A11E0C2-5C3B";
    const auto advertise = [this](const QString& host) {
        platform.bonjour.setServices({{"Front Desk", host, 6311, {{"rp", "ipp/print/7731R00001E/lan"}}}});
    };
    // This service type is not an engine's, so "Laser" must be missing from the resolved names
    // below.
    EXPECT_FALSE(engines.resolveSharedEngineInfo("dnssd://Laser._ipp._tcp.local./?uuid=1"));
    EXPECT_FALSE(engines.resolveSharedEngineInfo(uri));
    advertise("Other.local");
    // The failed lookup at 0 s is remembered: at 59 s the new advertisement still goes unseen, at
    // 60 s it is found.
    clock.advance(59s);
    EXPECT_FALSE(engines.resolveSharedEngineInfo(uri));
    clock.advance(1s);
    EXPECT_TRUE(engines.resolveSharedEngineInfo(uri));

    clock.advance(1h);
    // Answered from the earlier result even an hour later, which is why the list of lookups stays
    // at two. The host comes back in lower case.
    EXPECT_EQ(engines.sharedEngineInfo(uri), (SharedEngineInfo{"other.local", 6311, "7731R00001E", "lan"}));
    EXPECT_THAT(platform.bonjour.resolvedNames(), ElementsAre("Front Desk", "Front Desk"));

    advertise("someone@localhost");
    EXPECT_FALSE(engines.resolveSharedEngineInfo(uri));
}

TEST_F(EngineURIs, TheEnginesComputerIsFoundAsFarAsPossible) {
    platform.network.hosts = {{"other.local", "192.168.1.20"}};
    platform.network.arpTable = {{"192.168.1.20", "02AABBCCDD20"}};
    // A missing hardware address leaves that part empty, and a host that can't be resolved stands
    // in for its own address.
    const std::pair<QString, SharedEngines::HostAddress> cases[] = {
        {"localhost", {"192.168.1.10", "02-AA-BB-CC-DD-10"}},
        {"other.local", {"192.168.1.20", "02-AA-BB-CC-DD-20"}},
        {"192.168.1.30", {"192.168.1.30", ""}},
        {"gone.local", {"gone.local", ""}},
    };
    for (const auto& [host, address] : cases)
        EXPECT_EQ(engines.sharedHostAddress({host}), address) << host;
}

using SeenShares = SandboxTest;

TEST_F(SeenShares, ReadBackAsSavedOrNotAtAll) {
    const QString path = ShareSeenStore::path(paths);
    const SharesSeen shares{
        {"A/lan", {"Front", "desk.local", "10.0.0.4", "10.0.0.9", "AA", 1, {"identify"}, true, clock.now()}},
        {"B/usb", {.lastSeen = clock.now()}}};
    ShareSeenStore::save(shares, path);
    EXPECT_EQ(ShareSeenStore::load(path), shares);

    const QByteArray saved = readFile(path);
    // Damages a fresh copy each time: a missing field, a number in place of a boolean, a time with
    // fractions. One bad value discards the whole file, the intact share included.
    for (const auto& [good, bad] : {std::pair{R"("velMAC":"AA")", R"("x":1)"}, {"true", "1"}, {"Z\"", ".5Z\""}}) {
        writeFile(path, QByteArray(saved).replace(good, bad));
        EXPECT_THAT(ShareSeenStore::load(path), IsEmpty()) << bad;
    }
}

}
}
