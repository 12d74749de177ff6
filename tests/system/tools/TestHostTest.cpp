/*
 * Checks what other tests can build on in the test hosts: the user's rights, services that stop
 * and start, hosts kept apart except for the LAN, and a LAN node whose listening socket survives a
 * change of address.
 */
#include "core/Files.h"
#include "core/UniqueFd.h"
#include "kit/HostTest.h"

#include <arpa/inet.h>

namespace corvane::test {

using TestHost = HostTest;

TEST_F(TestHost, TheTestIsAnOrdinaryUserWhoMayAdministerQueues) {
    EXPECT_FALSE(Files::append("/etc/passwd", "\n"));
    EXPECT_EQ(host.run({"id", "-Gn"}).text(), "tester lpadmin\n");
    EXPECT_THAT(host.run({"lpadmin", "-p", "Mine", "-v", "socket://10.77.0.2", "-E"}), Succeeded());

    host.stopService(Service::cups);
    EXPECT_THAT(host.run({"lpstat", "-v"}), Not(Succeeded()));
    host.startService(Service::cups);
    EXPECT_THAT(host.run({"lpstat", "-v"}).text(), HasText("socket://10.77.0.2"));
}

TEST_F(TestHost, HostsShareALanAndNothingElse) {
    host.installFile("/etc/only-here", "");
    const Host other("host-b", "10.77.0.101");
    EXPECT_THAT(other.run({"test", "-e", "/etc/only-here"}), Not(Succeeded()));
    EXPECT_THAT(other.run({"lpadmin", "-p", "Theirs", "-v", "socket://10.77.0.2", "-E"}), Succeeded());
    EXPECT_THAT(host.run({"lpstat", "-v"}).text(), Not(HasText("Theirs")));
    EXPECT_TRUE(eventually([&] { return other.run({"ping", "-4", "-c1", "-W1", "host-a.local"}).succeeded(); }));

    const auto sleeper = other.start({"sleep", "600"});
    // The signal itself ends `sleep`, and `exitCode` is then the signal's number, 9.
    EXPECT_EQ(sleeper->stop(SIGKILL).exitCode, SIGKILL);
}

TEST_F(TestHost, ANodeKeepsItsSocketsAndCanMoveOrBeUnplugged) {
    LanNode node("10.77.0.2");
    UniqueFd listener;
    // A socket stays in the network namespace it was created in, so the calls below can bind and
    // listen on it from outside the node.
    node.inside([&] { listener.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)); });
    // The address is left zero, meaning any, so the listener need not be bound again after
    // `moveTo`.
    const sockaddr_in any{.sin_family = AF_INET, .sin_port = htons(9100)};
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<const sockaddr*>(&any), sizeof any), 0);
    ASSERT_EQ(::listen(listener.get(), 8), 0);
    // Nothing calls `accept`: the kernel completes the connection into the backlog, which is
    // enough for bash. `timeout` bounds an attempt that gets no answer.
    const auto accepts = [&](const QString& address) {
        return host.run({"timeout", "3", "bash", "-c", ": </dev/tcp/" + address + "/9100"}).succeeded();
    };

    EXPECT_TRUE(accepts("10.77.0.2"));
    EXPECT_FALSE(accepts("127.0.0.1"));
    node.moveTo("10.77.0.3");
    EXPECT_TRUE(accepts("10.77.0.3"));
    node.setPlugged(false);
    EXPECT_FALSE(accepts("10.77.0.3"));
}

}
