/*
 * Tests the platform's facilities against the system programs and services they rest on: network
 * facts, PPDs, print backends and power events. Each test sets up a counterpart, such as a LAN
 * node, an IPP printer, a process or a private bus connection, and compares what the facility
 * reports with it. Several cases tell "there is none" from "it could not be found out", or the
 * right target from one that looks like it.
 */
#include "kit/HostTest.h"
#include "platform/Platform.h"
#include "platform/linux/BusClient.h"

namespace corvane::test {

namespace {

class FacilitiesTest : public HostTest {
protected:
    SystemPlatform system{runtime()};
    // Obtained from system, which is declared first and lives as long.
    const Platform platform = system.facilities();
};

TEST_F(FacilitiesTest, KnowsTheNetworkAndItsNeighbours) {
    const NetworkFacts& network = platform.network;
    const NetworkInterface own = network.primaryInterface().value();
    EXPECT_EQ(own.address.toString(), host.address());
    EXPECT_EQ(own.mask.toString(), "255.255.255.0");
    EXPECT_EQ(own.mac.size(), 12);
    EXPECT_THAT(network.activeInterfaces(), ElementsAre(own));
    EXPECT_THAT(network.localAddresses(), testing::IsSupersetOf({QString("::1"), host.address()}));
    EXPECT_EQ(network.defaultRoute(), (DefaultRoute{own.name, IPv4Address::parse("10.77.0.1")}));
    EXPECT_EQ(network.reverseName(IPv4Address::parse("127.0.1.1").value()), network.hostName());
    EXPECT_EQ(platform.wifi.getNetworkGateway("Dock").gateway, "10.77.0.1");

    LanNode node("10.77.0.8", "02:00:0a:bb:cc:0d");
    // Leading zeros are read as decimal, so 008 is the node's address 8.
    const IPv4Address printer = IPv4Address::parse("10.77.0.008").value();
    // The ping also brings the node into the neighbour table, where the next line looks up its MAC
    // address. That comes back in capitals and without colons.
    EXPECT_TRUE(network.ping(printer));
    EXPECT_EQ(network.arpMAC(printer), "02000ABBCC0D");

    QByteArray transcript;
    EXPECT_THAT(network.pingSeries(printer, {}, [&](const QByteArray& piece) { transcript += piece; }), Succeeded());
    EXPECT_THAT(transcript, HasText("4 packets transmitted"));

    node.setPlugged(false);
    EXPECT_FALSE(network.ping(printer));
    std::stop_source cancel;
    // The request to stop comes from within the output callback, at the first piece of text, so
    // the series must end as stopped instead of running its course.
    const ProcessResult cancelled =
        network.pingSeries(printer, cancel.get_token(), [&](auto) { cancel.request_stop(); });
    EXPECT_EQ(cancelled.end, ProcessResult::End::stopped);
}

TEST_F(FacilitiesTest, GetsPPDsFromTheSchedulerAndTheGenerator) {
    using enum QueuePPD::State;
    const PrintSystem& printing = platform.printSystem;
    const auto printer =
        host.start({"ippeveprinter", "-p", "8631", "-f", "image/pwg-raster", "-d", host.home(), "Any"});
    std::optional<QByteArray> generated;
    ASSERT_TRUE(eventually([&] {
        generated = printing.generatePPD("ipp://localhost:8631/ipp/print", patience);
        return generated.has_value();
    })) << printer->output().toStdString();
    // Nothing serves this port, so no PPD can be made and the result is empty.
    EXPECT_EQ(printing.generatePPD("ipp://localhost:8632/ipp/print", patience), std::nullopt);

    // Long enough to need several reads.
    const QByteArray ppd = *generated + QByteArray("*% padding\n").repeated(10'000) + "*% end\n";
    writeFile(host.home() + "/any.ppd", ppd);
    const QString uri = printing.bluetoothURI("00-11-22-aa-bb-cc");
    // The name holds a letter beyond ASCII and the sequence %41, which would turn into "A" if the
    // name were decoded once too often.
    ASSERT_THAT(host.run({"lpadmin", "-p", "Étiquette%41", "-v", uri, "-P", host.home() + "/any.ppd"}), Succeeded());
    ASSERT_THAT(host.run({"lpadmin", "-p", "Raw", "-v", "socket://10.77.0.9"}), Succeeded());

    EXPECT_EQ(uri, "bluetooth://001122AABBCC");
    // Only the last 100,000 bytes are compared. They lie within the 110,007 bytes of padding and
    // end mark, so the head of the file may differ.
    EXPECT_TRUE(printing.queuePPD("Étiquette%41").content.endsWith(ppd.right(100'000)));
    EXPECT_EQ(printing.queuePPD("Raw").state, none);
    EXPECT_EQ(printing.queuePPD("Missing").state, none);
    EXPECT_THAT(printing.printingProcesses(), Contains(HasText("cupsd")));

    host.stopService(Service::cups);
    // The same queue had a PPD a moment ago. With the scheduler stopped the answer must be
    // unreadable, as none would claim that the queue has no PPD.
    EXPECT_EQ(printing.queuePPD("Étiquette%41").state, unreadable);
}

TEST_F(FacilitiesTest, EndsOnlyThatPrintersBackend) {
    // Starts a sleep whose process name is a USB device URI, so it looks like a print backend in
    // the process list.
    const auto backend = [&](const QString& serial) {
        auto process =
            host.start({"bash", "-c", "exec -a \"$0\" sleep 600", "usb://TALVORIN/TV-7731R?serial=" + serial});
        // Waits until bash has been replaced under the new name. The space after the serial is the
        // one before the argument 600, so only the complete serial matches.
        EXPECT_TRUE(eventually([&] { return host.run({"pgrep", "-f", "^usb:.*" + serial + " "}).succeeded(); }));
        return process;
    };
    // The serial asked for below is 7731R00001. The first process has it with two letters in front
    // and must end; the second has a further digit behind it and must go on running.
    const auto target = backend("TQ7731R00001");
    const auto longer = backend("7731R000012");

    // An empty serial or one with pattern characters must be refused, since as a pattern it could
    // match other processes too.
    for (const QString serial : {"", ".*", "7731R0000.", "x|usb"})
        EXPECT_EQ(platform.printSystem.endUSBBackend(serial).exitCode, 1) << serial;
    EXPECT_EQ(platform.printSystem.endUSBBackend("7731R00001").exitCode, 0);

    EXPECT_EQ(target->wait().end, ProcessResult::End::signalled);
    EXPECT_TRUE(longer->isRunning());
}

TEST_F(FacilitiesTest, HearsOfSleepAndWakeFromTheLoginManagerOnly) {
    QStringList heard;
    QObject::connect(&platform.power, &PowerEvents::willSleep, [&] { heard.append("sleep"); });
    QObject::connect(&platform.power, &PowerEvents::didWake, [&] { heard.append("wake"); });
    const auto announce = [](PrivateBus& sender, bool isFallingAsleep) {
        sender.connection().send(
            QDBusMessage::createSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep")
            << isFallingAsleep);
    };

    PrivateBus manager;
    PrivateBus impostor;
    // Only this connection owns the login manager's name; the other sends the same signal without
    // it.
    ASSERT_TRUE(manager.connection().registerService("org.freedesktop.login1"));
    // Sent repeatedly, as the first signals may come before anyone listens. The stranger's wake
    // goes out ahead of each sleep, so by the second sleep heard it would have shown up as well.
    ASSERT_TRUE(eventually([&] {
        announce(impostor, false);
        announce(manager, true);
        return heard.size() > 1;
    }));
    EXPECT_THAT(heard, Not(Contains("wake")));

    // Once is enough here, because the signals above have shown that the listener is connected.
    announce(manager, false);
    EXPECT_TRUE(eventually([&] { return heard.last() == "wake"; }));
}

}

}
