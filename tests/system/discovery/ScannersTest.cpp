#include "core/Compose.h"
#include "core/Workers.h"
#include "discovery/fakes/DiscoveryTest.h"
#include "kit/HostTest.h"
#include "printer-sim/LanPort.h"
#include "sample-label/SampleLabel.h"

#include <QRandomGenerator>

#include <clocale>

namespace corvane::test {

namespace {

constexpr Duration window = 1500ms;

class Discovery : public HostTest {
protected:
    /// A busy machine may let an answer miss the window, as a busy network would.
    template <typename Scan>
    static QList<PrinterInstallResult> scanUntil(qsizetype rowCount, Scan scan) {
        QList<PrinterInstallResult> rows;
        EXPECT_TRUE(eventually([&] {
            rows = await(onWorker(scan));
            return rows.size() >= rowCount;
        }));
        return rows;
    }

    QStringList scanUDP(qsizetype rowCount = 1) {
        return summaries(scanUntil(rowCount, [&] { return scanners.udp.scanAndInstall(window); }));
    }

    QStringList cupsQueues() { return host.run({"lpstat", "-v"}).text().split(u'\n').filter("device for "); }

    void expectPrints(const QString& queue, const sim::SimulatedPrinter& printer) {
        const sample::ShippingLabel label;
        const int before = printer.labelCount();
        submit(queue, label);
        ASSERT_TRUE(eventually([&] { return printer.labelCount() > before && !hasJobs(queue); }));
        EXPECT_EQ(printer.labelCount(), before + 1);
        EXPECT_THAT(printer.labels().last().barcodeTexts(), Contains(label.barcode));
    }

    void submit(const QString& queue, const sample::ShippingLabel& label) {
        const QString document = host.home() + "/label.pdf";
        writeFile(document, label.as(sample::Format::pdf));
        ASSERT_THAT(host.run({"lp", "-d", queue, document}), Succeeded());
    }

    bool hasJobs(const QString& queue) { return !host.run({"lpstat", "-o", queue}).output.isEmpty(); }

    void speakGerman() {
        ASSERT_THAT(host.run({"localedef", "-i", "de_DE", "-f", "UTF-8", host.home() + "/de_DE.UTF-8"}), Succeeded());
        qputenv("LOCPATH", host.home().toUtf8());
        for (const char* variable : {"LANG", "LANGUAGE", "LC_MESSAGES", "LC_ALL"})
            qputenv(variable, "de_DE.UTF-8");
        ASSERT_TRUE(std::setlocale(LC_ALL, ""));
        QLocale::setDefault(QLocale::German);
    }

    SystemPlatform platform{runtime()};
    SystemLinks links{runtime()};
    PrinterLookupTable registry{runtime()};
    QueueServices queues{runtime(), platform.facilities(), links, registry};
    SystemProbeSocket socket{clock};
    NetworkScanners scanners{{runtime(), platform.facilities(), links, registry, queues}, socket};
};

TEST_F(Discovery, APrinterOnTheLANGetsOneQueueThatPrintsAndFollowsIt) {
    sim::NetworkPrinter printer("10.77.0.2");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2"));
    EXPECT_EQ(printer.count("ALLCONFIG"), 1);

    const PrinterLookupEntry saved = PrinterLookupTable(runtime()).findByQueueName("Velmora-7731R-LAN").value();
    EXPECT_EQ(saved.id(), "7731R00001E:LAN");
    EXPECT_EQ(saved.ethernetMAC, "02-77-31-0E-00-01");
    EXPECT_TRUE(saved.propertiesVerified);
    expectPrints("Velmora-7731R-LAN", printer);

    printer.lan.moveTo("10.77.0.23");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Updated IP to 10.77.0.23"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.23"));
    EXPECT_EQ(registry.entries().size(), 1);
    // At a new address it has to prove that it is the same printer.
    EXPECT_EQ(printer.count("ALLCONFIG"), 2);
    expectPrints("Velmora-7731R-LAN", printer);
}

TEST_F(Discovery, ASecondScanChangesNothingInAnyLanguage) {
    const sim::NetworkPrinter printer("10.77.0.2");
    scanUDP();
    const RegistryEntries entries = registry.entries();
    const QStringList listed = cupsQueues();
    ASSERT_EQ(listed.size(), 1);
    const auto expectNothingChanges = [&] {
        EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Updated IP to 10.77.0.2"));
        EXPECT_EQ(registry.entries(), entries);
        EXPECT_EQ(printer.exchanges().size(), 1);
    };
    expectNothingChanges();

    speakGerman();
    ASSERT_THAT(host.run({"lpstat", "-v"}).text(), HasText("Gerät für Velmora-7731R-LAN"));
    expectNothingChanges();
    EXPECT_EQ(host.run({"lpstat", "-e"}).text(), "Velmora-7731R-LAN\n");
    EXPECT_EQ(logText(InstallerLog::fileName).count("Installing "), 1);
}

TEST_F(Discovery, ShortShiftedAndRandomRepliesHarmNothing) {
    sim::NetworkPrinter shifted("10.77.0.2");
    sim::NetworkPrinter broken("10.77.0.3", sim::Identity::ethernet(2));
    shifted.setFaults({.discoveryReply = [](const QByteArray& reply) { return "\xFF\xFF\xFF\xFF" + reply; }});

    QRandomGenerator random(22368);
    const auto noise = [&](qsizetype size) {
        QByteArray bytes(size, '\0');
        std::ranges::generate(bytes, [&] { return char(random.generate()); });
        return bytes;
    };
    // The last ends in the sender's address, and is longer than what is taken of a datagram.
    const QByteArray itsAddress = QByteArray::fromHex("0A4D0003");
    for (const QByteArray& garbage : {noise(27), itsAddress + noise(60), noise(5000) + itsAddress}) {
        broken.setFaults({.discoveryReply = [garbage](const QByteArray&) { return garbage; }});
        const QString arrival = compose("Received {} bytes from 10.77.0.3", std::min<qsizetype>(garbage.size(), 4096));
        ASSERT_TRUE(eventually([&] {
            EXPECT_THAT(scanUDP(), ElementsAre(HasText("ok 7731R00001E")));
            return logText(InstallerLog::fileName).contains(arrival);
        }));
    }

    EXPECT_THAT(logText(InstallerLog::fileName), HasText("[10.77.0.2] discovery reply shifted by 4 byte(s)"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2"));
    EXPECT_EQ(registry.entries().size(), 1);
    EXPECT_THAT(broken.sessions(), IsEmpty());
    EXPECT_THAT(queues.state.udpConfirmedIPs(), UnorderedElementsAre("10.77.0.2", "10.77.0.3"));
}

TEST_F(Discovery, BonjourPrintersGetQueuesAndTheEnginesAdvertisementsGetNone) {
    const sim::NetworkPrinter first("10.77.0.2", sim::Identity::ethernet(1), {.bonjour = true});
    platform.facilities().bonjour.advertise(
        {{.name = "Velmora 7731W (Share)", .port = 6311, .txt = {"usb_MDL=TV-7731W", "usb_SER=7731W00009W"}}});
    const auto scanBonjour = [&](qsizetype rowCount) {
        return summaries(scanUntil(rowCount, [&] { return scanners.bonjour.scanAndInstall(window); }));
    };
    ASSERT_TRUE(eventually([&] {
        EXPECT_THAT(scanBonjour(1), ElementsAre(HasText("ok 10.77.0.2")));
        return logText(InstallerLog::fileName).contains("\"Velmora 7731W (Share)\" is this Mac's own print engine");
    }));

    const sim::NetworkPrinter second("10.77.0.21", sim::Identity::ethernet(2), {.bonjour = true});
    EXPECT_THAT(scanBonjour(2),
                UnorderedElementsAre("ok 10.77.0.2: Already installed", "ok 10.77.0.21: Auto-discovered via Bonjour"));
    EXPECT_THAT(cupsQueues(),
                ElementsAre("device for Velmora-7731R-Bonjour: ipp://10.77.0.2:631/ipp/print/7731R00001E",
                            "device for Velmora-7731R-Bonjour-00002E: ipp://10.77.0.21:631/ipp/print/7731R00002E"));
}

TEST_F(Discovery, TwoPrintersThatSwapAddressesEachKeepTheirQueue) {
    sim::NetworkPrinter first("10.77.0.2");
    sim::NetworkPrinter second("10.77.0.3", sim::Identity::ethernet(2));
    scanUDP(2);
    const auto queueOf = [&](const QString& serial) { return registry.find(serial, "LAN").value().printerName; };
    const QString firstQueue = queueOf("7731R00001E");
    const QString secondQueue = queueOf("7731R00002E");

    first.lan.moveTo("10.77.0.9");
    second.lan.moveTo("10.77.0.2");
    first.lan.moveTo("10.77.0.3");
    EXPECT_THAT(scanUDP(2), UnorderedElementsAre("ok 7731R00001E: Updated IP to 10.77.0.3",
                                                 "ok 7731R00002E: Updated IP to 10.77.0.2"));
    EXPECT_THAT(cupsQueues(), UnorderedElementsAre("device for " + firstQueue + ": socket://10.77.0.3",
                                                   "device for " + secondQueue + ": socket://10.77.0.2"));
    expectPrints(firstQueue, first);
    expectPrints(secondQueue, second);
    EXPECT_EQ(first.labelCount(), 1);
    EXPECT_EQ(second.labelCount(), 1);
}

TEST_F(Discovery, AnAddressHandedOnToAnotherPrinterTakesNoneOfTheFirstOnesLabels) {
    sim::NetworkPrinter first("10.77.0.2");
    sim::NetworkPrinter second("10.77.0.3", sim::Identity::ethernet(2));
    scanUDP(2);
    // Which of the two gets the name without a suffix depends on which answers first.
    const auto queueOf = [&](const QString& serial) { return registry.find(serial, "LAN").value().printerName; };
    const QString firstQueue = queueOf("7731R00001E");
    const QString secondQueue = queueOf("7731R00002E");
    const auto line = [](const QString& queue, const QString& ip) {
        return compose("device for {}: socket://{}", queue, ip);
    };
    ASSERT_THAT(cupsQueues(), UnorderedElementsAre(line(firstQueue, "10.77.0.2"), line(secondQueue, "10.77.0.3")));

    // The first leaves; the leases go round, and a newcomer gets one.
    first.lan.unplug();
    second.lan.moveTo("10.77.0.2");
    sim::NetworkPrinter third("10.77.0.3", sim::Identity::ethernet(3));
    EXPECT_THAT(scanUDP(2), UnorderedElementsAre("ok 7731R00002E: Updated IP to 10.77.0.2",
                                                 "ok 7731R00003E: Installed at 10.77.0.3"));
    EXPECT_THAT(cupsQueues(), UnorderedElementsAre(line(firstQueue, "10.77.0.2"), line(secondQueue, "10.77.0.2"),
                                                   line("Velmora-7731R-LAN-00003E", "10.77.0.3")));
    EXPECT_EQ(registry.find("7731R00001E", "LAN").value().status, PrinterConnectionStatus::offline);
    expectPrints(secondQueue, second);
    expectPrints("Velmora-7731R-LAN-00003E", third);

    // The first one's label waits for it, and comes out of it once it is back.
    const sample::ShippingLabel waiting;
    submit(firstQueue, waiting);
    first.lan.moveTo("10.77.0.4");
    first.lan.plugIn();
    EXPECT_THAT(scanUDP(3), Contains("ok 7731R00001E: Updated IP to 10.77.0.4"));
    ASSERT_TRUE(eventually([&] { return first.labelCount() == 1 && !hasJobs(firstQueue); }));
    EXPECT_THAT(first.labels()[0].barcodeTexts(), Contains(waiting.barcode));
    EXPECT_EQ(second.labelCount(), 1);
    EXPECT_EQ(third.labelCount(), 1);
    EXPECT_EQ(registry.find("7731R00001E", "LAN").value().status, PrinterConnectionStatus::online);
}

TEST_F(Discovery, AQueueTheUserPausedWhileItsPrinterWasAwayStaysPausedWhenItIsBack) {
    sim::NetworkPrinter first("10.77.0.2");
    sim::NetworkPrinter second("10.77.0.3", sim::Identity::ethernet(2));
    scanUDP(2);
    const QString firstQueue = registry.find("7731R00001E", "LAN").value().printerName;
    const auto state = [&] { return host.run({"lpstat", "-p", firstQueue}).text(); };

    first.lan.unplug();
    second.lan.moveTo("10.77.0.2");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00002E: Updated IP to 10.77.0.2"));
    EXPECT_TRUE(state().contains("Waiting for its printer")) << state();
    ASSERT_THAT(host.run({"cupsdisable", firstQueue}), Succeeded());
    submit(firstQueue, sample::ShippingLabel());

    first.lan.moveTo("10.77.0.4");
    first.lan.plugIn();
    EXPECT_THAT(scanUDP(2), Contains("ok 7731R00001E: Updated IP to 10.77.0.4"));
    EXPECT_TRUE(state().contains("disabled")) << state();
    EXPECT_TRUE(hasJobs(firstQueue));
    // The user lets the label go, and it comes out of its own printer.
    ASSERT_THAT(host.run({"cupsenable", firstQueue}), Succeeded());
    ASSERT_TRUE(eventually([&] { return first.labelCount() == 1 && !hasJobs(firstQueue); }));
    EXPECT_EQ(second.labelCount(), 0);
}

TEST_F(Discovery, NeitherACopiedMACNorAnotherMakersQueueAtItsAddressTakesAPrintersLabels) {
    ASSERT_THAT(host.run({"lpadmin", "-p", "Office", "-E", "-v", "socket://10.77.0.2", "-m", "raw"}), Succeeded());
    sim::NetworkPrinter printer("10.77.0.2");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Updated IP to 10.77.0.2"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Office: socket://10.77.0.2",
                                          "device for Velmora-7731R-LAN: socket://10.77.0.2"));

    sim::Identity copied = sim::Identity::ethernet(2);
    copied.ethernetMac = printer.identity().ethernetMac;
    sim::NetworkPrinter copier("10.77.0.5", copied);
    EXPECT_THAT(scanUDP(2),
                UnorderedElementsAre("ok 7731R00001E: Updated IP to 10.77.0.2",
                                     "failed 7731R00001E: Could not confirm that 10.77.0.5 is 7731R00001E"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Office: socket://10.77.0.2",
                                          "device for Velmora-7731R-LAN: socket://10.77.0.2"));
    EXPECT_EQ(registry.find("7731R00001E", "LAN").value().ipAddress, "10.77.0.2");
    expectPrints("Velmora-7731R-LAN", printer);
    EXPECT_EQ(copier.labelCount(), 0);
    EXPECT_EQ(copier.count("ALLCONFIG"), 1);
}
}

}
