/*
 * Runs the Linux back ends against scripted tools, a sandbox folder and fixed kernel tables, so
 * that most tests need neither the real network nor a service manager. The parsers get text and
 * return facts; the classes for Wi-Fi and agents ask the fixture's `tools`, whose answers a test
 * sets before the call and whose command lines it can read back. The test of sealed memory is the
 * exception: it works on real file descriptors of the running kernel.
 */
#include "kit/Sandbox.h"
#include "platform/SealedMemory.h"
#include "platform/fakes/FakeNetworkFacts.h"
#include "platform/linux/LinuxAgents.h"
#include "platform/linux/LinuxHardware.h"
#include "platform/linux/LinuxNetworkFacts.h"
#include "platform/linux/NetworkManagerWiFi.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace corvane::test {

namespace {

using LinuxBackEnds = SandboxTest;

IPv4Address ip(const QString& text) {
    return IPv4Address::parse(text).value();
}

TEST_F(LinuxBackEnds, ReadsTheKernelsTables) {
    const QString routes = "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                           "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n"
                           "tun0\t00000000\t0100080A\t0003\t0\t0\t0\t00000080\t0\t0\t0\n"
                           "*\t00000000\t00000000\t0201\t0\t0\t1\t00000000\t0\t0\t0\n"
                           "ppp0\t00000000\t00000000\t0001\t0\t0\t100\t00000000\t0\t0\t0\n"
                           "wlan0\t0001A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                           "cut\t00000000\n";
    EXPECT_THAT(ProcNet::defaultRoutes(routes),
                ElementsAre(DefaultRoute{"ppp0"}, DefaultRoute{"wlan0", ip("192.168.1.1")}));

    // Flag 0x2 marks a completed entry. The second line has 0x0, so its zeros must not pass for an
    // address.
    const QString neighbours = "IP address  HW type  Flags  HW address         Mask  Device\n"
                               "10.0.0.12   0x1      0x2    00:1a:2b:3c:4d:5e  *     eth0\n"
                               "10.0.0.1    0x1      0x0    00:00:00:00:00:00  *     eth0\n";
    EXPECT_EQ(ProcNet::neighbourMAC(neighbours, ip("10.0.0.12")), "001A2B3C4D5E");
    EXPECT_EQ(ProcNet::neighbourMAC(neighbours, ip("10.0.0.1")), std::nullopt);
}

TEST_F(LinuxBackEnds, ThePrimaryInterfaceIsTheOneOnTheLan) {
    // The order of the routes beats that of the interfaces, as the first row shows. Tunnels are
    // passed over even when they hold the first route: tun0 has no MAC here, but tap0 has one and
    // is refused all the same. Without routes eth0 wins over eth1, though it is listed later. No
    // candidate gives an empty name.
    const struct {
        QStringList interfaces;
        QStringList routes;
        QString primary;
    } cases[] = {
        {{"docker0", "enp3s0", "wlp2s0"}, {"wlp2s0", "enp3s0"}, "wlp2s0"},
        {{"tun0", "tap0", "wlp2s0"}, {"tun0", "tap0", "wlp2s0"}, "wlp2s0"},
        {{"br-12ab", "eth1", "eth0"}, {}, "eth0"},
        {{"eth1", "br0"}, {"br0"}, "br0"},
        {{"tun0", "docker0"}, {"tun0"}, ""},
    };
    for (const auto& row : cases) {
        QList<NetworkInterface> interfaces;
        for (const QString& name : row.interfaces)
            interfaces.append({.name = name, .mac = name == "tun0" ? "" : "02AABBCCDDEE"});
        QList<DefaultRoute> routes;
        for (const QString& name : row.routes)
            routes.append({name});
        EXPECT_EQ(LinuxNetworkFacts::choosePrimary(interfaces, routes).value_or(NetworkInterface()).name, row.primary);
    }
}

TEST_F(LinuxBackEnds, WiFiFactsComeFromTheJoinedNetworksProfile) {
    FakeNetworkFacts network;
    network.interfaces.append({.name = "wlan1", .address = ip("10.1.2.3"), .mask = ip("255.255.0.0")});
    network.route->gateway = ip("192.168.1.254");
    const NetworkManagerWiFi wifi(tools, network);
    EXPECT_EQ(wifi.getCurrentSSID(), std::nullopt);

    // With `--escape no` nmcli leaves colons as they are, so an SSID or password that holds one
    // arrives unchanged.
    const auto answer = [&](const QString& question, const QString& text) {
        tools.on("nmcli --escape no " + question, text);
    };
    answer("-g DEVICE",
           "eth0:ethernet:connected:e\nwlan0:wifi:connecting (need authentication):a\nwlan1:wifi:connected:b\n");
    answer("-g UUID", "e:802-3-ethernet\na:802-11-wireless\nb:802-11-wireless\n");
    answer("-g 802-11-wireless.ssid connection show uuid a", "Guests\n");
    answer("-g 802-11-wireless.ssid connection show uuid b", "Dock: 5G \n");
    answer("--show-secrets -g 802-11-wireless-security.psk connection show uuid b", " pass:word \n");
    answer("-g IP4.GATEWAY device show wlan1", "10.1.0.1\n");

    EXPECT_EQ(wifi.wifiInterfaceName(), "wlan1");
    EXPECT_EQ(wifi.getCurrentSSID(), "Dock: 5G ");
    // wlan0 is still connecting, so its profile's SSID, Guests, doesn't count as joined.
    EXPECT_EQ(wifi.ssidOfInterface("wlan0"), std::nullopt);
    EXPECT_EQ(wifi.getWiFiPassword("Dock: 5G "), " pass:word ");
    EXPECT_EQ(wifi.getWiFiPassword("Guests"), std::nullopt);
    EXPECT_EQ(wifi.getNetworkGateway("Dock: 5G "), (WiFiCredentialHelper::Gateway{"255.255.0.0", "10.1.0.1"}));
    EXPECT_EQ(wifi.getNetworkGateway("Elsewhere").gateway, "192.168.1.254");
}

TEST_F(LinuxBackEnds, AgentsAreUnitsWhereThereIsAUserManager) {
    qputenv("CORVANE_SHARED_DIR", "/srv/\"x\"\ny");
    LinuxAgents agents(tools, paths);
    // The colon before the path stops systemd from expanding `$HOME`, and a doubled percent sign
    // stands for one. The condition's path is written without quotes, so there only the percent
    // sign is doubled, and a path with a line break leaves the value empty.
    const QByteArray unit = agents.definitionText({"a.b", "/opt/100% $HOME/corvane", "--print-engine", "BUILD", "1-2"});
    EXPECT_THAT(unit,
                HasText("\nExecStart=\":/opt/100%% $HOME/corvane\" \"--print-engine\"\nEnvironment=\"BUILD=1-2\""));
    EXPECT_THAT(unit, HasText(R"("CORVANE_SHARED_DIR=/srv/\x22x\x22\x0Ay")"));
    EXPECT_THAT(unit, HasText("\nConditionFileIsExecutable=/opt/100%% $HOME/corvane\n"));
    EXPECT_THAT(agents.definitionText({"a.b", "/opt/a\nb/corvane"}), HasText("\nConditionFileIsExecutable=\n"));

    tools.forgetRequests();
    tools.on("systemctl --user restart", "", 5);
    // The failing restart gives the result, 5. The reload comes first, or systemd might still use
    // the old unit.
    EXPECT_EQ(agents.load("a.b"), 5);
    EXPECT_THAT(tools.commandLines(),
                ElementsAre("systemctl --user daemon-reload", "systemctl --user enable " + agents.definitionPath("a.b"),
                            "systemctl --user restart a.b.service"));

    const std::pair<QString, QString> states[] = {
        {"ActiveState=active SubState=running MainPID=812 ExecMainCode=0 ExecMainStatus=0", "state running pid 812"},
        {"ActiveState=activating SubState=auto-restart MainPID=0 ExecMainCode=1 ExecMainStatus=1",
         "state auto-restart, last exit 1"},
        {"ActiveState=inactive SubState=dead MainPID=0", "not loaded (systemctl exit 3)"},
    };
    // Taken by value, since `replace` edits the string in place to put each property on its own
    // line, as systemctl prints them.
    for (auto [properties, description] : states) {
        tools.on("systemctl --user show", properties.replace(u' ', u'\n'));
        EXPECT_EQ(agents.status("a.b").describe(), description);
    }
}

TEST_F(LinuxBackEnds, TheHardwareIDIsStableAndHidesTheMachineID) {
    const LinuxHardware hardware(file("root"));
    EXPECT_EQ(hardware.getHardwareID(), "unknown-hwid");
    EXPECT_EQ(hardware.hardwareModel(), std::nullopt);
    EXPECT_EQ(hardware.computerName(), std::nullopt);

    writeFile(file("root/etc/machine-id"), "0123456789abcdef0123456789abcdef\n");
    // Device tree strings end in a zero byte. The explicit length 8 keeps it in the file, and the
    // model must come back without it.
    writeFile(file("root/proc/device-tree/model"), QByteArray("Board 4\0", 8));
    writeFile(file("root/proc/uptime"), "86400.75 1.00\n");
    writeFile(file("root/etc/machine-info"), "CHASSIS=desktop\nPRETTY_HOSTNAME=\"Ann's \\\"Dock\\\"\"\n");

    // The maker's services know a computer by this: it must not change between versions.
    EXPECT_EQ(hardware.getHardwareID(), "9889A35C-03DB-5C5B-A253-EC4E055589BB");
    EXPECT_EQ(hardware.hardwareModel(), "Board 4");
    EXPECT_EQ(hardware.computerName(), "Ann's \"Dock\"");
    EXPECT_EQ(wholeSeconds(hardware.uptime()), 86400);
}

// The copy reads back as the bytes, and neither a writer nor a mapping, both as the process given it may try, changes
// or shrinks it.
TEST_F(LinuxBackEnds, SealedMemoryCanOnlyBeRead) {
    const QByteArray bytes = "%PDF-1.4 a document of a few bytes";
    const UniqueFd memory = SealedMemory::copyOf(bytes);
    ASSERT_TRUE(memory);
    struct stat status {};
    ASSERT_EQ(::fstat(memory.get(), &status), 0);
    EXPECT_EQ(status.st_size, bytes.size());
    QByteArray back(bytes.size(), '\0');
    EXPECT_EQ(::pread(memory.get(), back.data(), back.size(), 0), bytes.size());
    EXPECT_EQ(back, bytes);

    // Opening through /proc gives a new descriptor with write access of its own. The failures
    // below therefore come from the seals and not from the mode in which `memory` was opened.
    const UniqueFd reopened(::open(qPrintable(QString("/proc/self/fd/%1").arg(memory.get())), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(::pwrite(reopened.get(), "X", 1, 0), -1);
    EXPECT_EQ(::ftruncate(reopened.get(), 1), -1);
    EXPECT_EQ(::mmap(nullptr, bytes.size(), PROT_READ | PROT_WRITE, MAP_SHARED, reopened.get(), 0), MAP_FAILED);
    // Adding no seal at all would succeed if further seals were still allowed.
    EXPECT_EQ(::fcntl(reopened.get(), F_ADD_SEALS, 0), -1) << "the seals themselves are sealed";
    EXPECT_TRUE(SealedMemory::copyOf({})) << "an empty document too";
}

}

}
