/*
 * Passes static address settings to validateStaticIPCommit and checks its verdict. The first test
 * goes through settings that must be refused with a telling message; the second keeps one valid
 * setting and changes only what is known about the surrounding network, moving the verdict between
 * ok and warning.
 */
#include "core/IPValidator.h"

#include "kit/Printing.h"

namespace corvane::test {
namespace {

using Kind = StaticIPValidation::Kind;

TEST(IPValidator, refusesWhatCannotWork) {
    const char* const cases[][4] = {
        {"10.0.0", "255.255.255.0", "10.0.0.1", "IP address '10.0.0' is not valid"},
        {"10.0.0.5", "255.255.255.0", "", "Gateway '' is not valid"},
        {"10.0.0.5", "0.0.0.0", "10.0.0.1", "Netmask 0.0.0.0 means no subnet — use 255.255.255.0 or similar."},
        {"10.0.0.5", "255.0.255.0", "10.0.0.1", "not contiguous"},
        {"10.0.0.64", "255.255.255.192", "10.0.0.65", "the network itself"},
        {"10.0.0.127", "255.255.255.192", "10.0.0.65", "broadcast"},
        {"127.0.0.5", "255.0.0.0", "127.0.0.1", "loopback"},
        {"224.0.0.5", "255.255.255.0", "224.0.0.1", "multicast"},
        {"10.0.0.5", "255.255.255.0", "10.0.0.5", "the same as"},
        {"10.0.0.5", "255.255.255.0", "10.0.1.1", "outside the subnet"},
        {"10.0.0.100", "255.255.255.0", "10.0.0.1", "belongs to this computer"},
    };
    for (const auto& [ip, mask, gateway, message] : cases) {
        const auto result =
            validateStaticIPCommit({.ip = ip, .mask = mask, .gateway = gateway, .macIPs = {"10.0.0.100"}});
        EXPECT_EQ(result.kind, Kind::hardError) << message;
        EXPECT_THAT(result.messages.value(0), HasText(message));
    }
}

TEST(IPValidator, warnsOutsideThePrintersNetworkOrElseTheComputers) {
    StaticIPCommit commit{.ip = "10.0.1.255", .mask = "255.255.0.0", .gateway = "10.0.0.1"};
    EXPECT_EQ(validateStaticIPCommit(commit).kind, Kind::ok);

    // The computer's own network is now 10.0.0.x, which does not contain 10.0.1.255.
    commit.macSideMask = "255.255.255.0";
    commit.macSideGateway = "10.0.0.1";
    EXPECT_EQ(validateStaticIPCommit(commit).kind, Kind::warning);

    commit.snapshot = {.liveIP = "10.0.1.20", .dhcpEnabled = true, .storedMask = "255.0.0.0"};
    EXPECT_EQ(validateStaticIPCommit(commit).kind, Kind::ok);
    commit.snapshot->liveIP = "10.0.2.20";
    EXPECT_EQ(validateStaticIPCommit(commit).kind, Kind::warning);
}

}
}
