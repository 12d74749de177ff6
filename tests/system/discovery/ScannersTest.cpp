#include "core/Compose.h"
#include "core/Text.h"
#include "core/UniqueFd.h"
#include "core/Workers.h"
#include "discovery/fakes/DiscoveryTest.h"
#include "kit/HostTest.h"
#include "link/BoundMACs.h"
#include "link/DiscoveryProtocol.h"
#include "link/TCPTransfer.h"
#include "printer-sim/LanPort.h"
#include "sample-label/SampleLabel.h"
#include "test-host/LanNode.h"
#include "test-host/Privileges.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <atomic>
#include <clocale>
#include <thread>

#include <arpa/inet.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <poll.h>
#include <sys/socket.h>

namespace corvane::test {

namespace {

constexpr Duration window = 1500ms;

/// A neighbour's device that answers discovery from its own address, with its own MAC, and shows a printer's serial
/// in its report: this computer's engine tells every computer on the network that serial.
sim::Identity impostorOf(const sim::Identity& printer) {
    sim::Identity impostor = sim::Identity::ethernet(7);
    impostor.serial = printer.serial;
    return impostor;
}

/// A device on the LAN that answers each discovery broadcast with printer replies under as many forged addresses and
/// MACs, spread over about a second, as a flood from a hostile neighbour would.
class ReplyFlood {
public:
    ReplyFlood(const QString& address, int count) : m_node(address), m_count(count) {
        m_node.inside([this] {
            m_listener.reset(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
            const int on = 1;
            ::setsockopt(m_listener.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in any{.sin_family = AF_INET, .sin_port = htons(DiscoveryProtocol::discoveryPort), .sin_addr = {}};
            EXPECT_EQ(::bind(m_listener.get(), reinterpret_cast<sockaddr*>(&any), sizeof any), 0);
            testhost::withCapabilities(
                [this] { m_raw.reset(::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_RAW)); });
        });
        EXPECT_TRUE(m_listener && m_raw);
        m_thread = std::jthread([this](const std::stop_token& stop) { answer(stop); });
    }

    [[nodiscard]] int broadcastsAnswered() const { return m_answered; }

private:
    void answer(const std::stop_token& stop) {
        while (!stop.stop_requested()) {
            pollfd waiting{.fd = m_listener.get(), .events = POLLIN, .revents = 0};
            if (::poll(&waiting, 1, 100) != 1)
                continue;
            char probe[512];
            sockaddr_in scanner{};
            socklen_t size = sizeof scanner;
            if (::recvfrom(m_listener.get(), probe, sizeof probe, 0, reinterpret_cast<sockaddr*>(&scanner), &size) >
                0) {
                flood(scanner);
                ++m_answered;
            }
        }
    }

    void flood(const sockaddr_in& scanner) const {
        for (int index = 0; index < m_count; ++index) {
            // From outside the LAN's own /24, so that every one has an address of its own.
            const quint32 forged = (10u << 24) | (78u << 16) | quint32(index + 1);
            QByteArray reply = DiscoveryProtocol::discoveryMessage().first(4).leftJustified(100, '\0');
            const QByteArray mac = QByteArray::fromHex("02FE") + QByteArray(4, '\0');
            reply.replace(DiscoveryProtocol::regularMACOffset, mac.size(), mac);
            qToBigEndian(quint32(index + 1), reply.data() + DiscoveryProtocol::regularMACOffset + 2);
            qToBigEndian(forged, reply.data() + DiscoveryProtocol::regularAddressOffset);

            QByteArray packet(sizeof(iphdr) + sizeof(udphdr), '\0');
            auto* ip = reinterpret_cast<iphdr*>(packet.data());
            ip->version = 4;
            ip->ihl = 5;
            ip->ttl = 64;
            ip->protocol = IPPROTO_UDP;
            ip->saddr = htonl(forged);
            ip->daddr = scanner.sin_addr.s_addr;
            auto* udp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
            udp->source = htons(DiscoveryProtocol::discoveryPort);
            udp->dest = scanner.sin_port;
            udp->len = htons(quint16(sizeof(udphdr) + reply.size()));
            packet += reply;
            ::sendto(m_raw.get(), packet.constData(), size_t(packet.size()), 0,
                     reinterpret_cast<const sockaddr*>(&scanner), sizeof scanner);
            if (index % 20 == 19)
                std::this_thread::sleep_for(2ms);
        }
    }

    testhost::LanNode m_node;
    const int m_count;
    UniqueFd m_listener;
    UniqueFd m_raw;
    std::atomic<int> m_answered = 0;
    std::jthread m_thread;
};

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

    QStringList scanBonjour(qsizetype rowCount) {
        return summaries(scanUntil(rowCount, [&] { return scanners.bonjour.scanAndInstall(window); }));
    }

    /// The queues that a first scan gives the printers 7731R00001E and 7731R00002E. Which of the two gets the name
    /// without a suffix depends on which answers first.
    std::pair<QString, QString> queuesOfTwoNewPrinters() {
        scanUDP(2);
        const auto queueOf = [&](const QString& serial) { return registry.find(serial, "LAN").value().printerName; };
        return {queueOf("7731R00001E"), queueOf("7731R00002E")};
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

TEST_F(Discovery, AFloodOfForgedRepliesHoldsNoScanUpForLongAndTheListsStillFollowThePrinter) {
    sim::NetworkPrinter printer("10.77.0.2");
    scanUDP();
    const ReplyFlood flood("10.77.0.50", 10'000);
    printer.lan.moveTo("10.77.0.23");

    // Each probe of a forged address waits for its connection in vain.
    const Duration bound = window + 1s + UDPBroadcastScanner::probeBudget + TCPTransfer::connectTimeout + 5s;
    QStringList rows;
    for (int scan = 0; scan < 3 && rows.isEmpty(); ++scan) {
        const auto start = std::chrono::steady_clock::now();
        rows = summaries(await(onWorker([&] { return scanners.udp.scanAndInstall(window); })));
        const Duration took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, bound);
        std::cout << compose("A flooded scan took {} s\n", fixedDecimals(toSeconds(took), 1)).toStdString();
    }
    EXPECT_THAT(rows, ElementsAre("ok 7731R00001E: Updated IP to 10.77.0.23"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.23"));
    EXPECT_GE(flood.broadcastsAnswered(), 1);
    const QString log = logText(InstallerLog::fileName);
    EXPECT_THAT(log, HasText(compose("a scan keeps the first {}", UDPBroadcastScanner::maxRepliesPerScan)));
    EXPECT_THAT(log, HasText("for a later scan"));
}

TEST_F(Discovery, BonjourPrintersGetQueuesAndTheEnginesAdvertisementsGetNone) {
    const sim::NetworkPrinter first("10.77.0.2", sim::Identity::ethernet(1), {.bonjour = true});
    platform.facilities().bonjour.advertise(
        {{.name = "Velmora 7731W (Share)", .port = 6311, .txt = {"usb_MDL=TV-7731W", "usb_SER=7731W00009W"}}});
    ASSERT_TRUE(eventually([&] {
        EXPECT_THAT(scanBonjour(1), ElementsAre(HasText("ok 10.77.0.2")));
        return logText(InstallerLog::fileName)
            .contains("\"Velmora 7731W (Share)\" is this computer's own print engine");
    }));

    const sim::NetworkPrinter second("10.77.0.21", sim::Identity::ethernet(2), {.bonjour = true});
    EXPECT_THAT(scanBonjour(2),
                UnorderedElementsAre("ok 10.77.0.2: Already installed", "ok 10.77.0.21: Auto-discovered via DNS-SD"));
    EXPECT_THAT(cupsQueues(),
                ElementsAre("device for Velmora-7731R-Bonjour: ipp://10.77.0.2:631/ipp/print/7731R00001E",
                            "device for Velmora-7731R-Bonjour-00002E: ipp://10.77.0.21:631/ipp/print/7731R00002E"));
}

// Any device can announce a printer's serial over Bonjour: the printer's queue does not follow one that does, while
// the printer answers where it was or, its MAC unknown, once it is away.
TEST_F(Discovery, ABonjourAnnouncementOfAPrintersSerialFromAnotherDeviceMovesItsQueueNowhere) {
    sim::NetworkPrinter printer("10.77.0.2", sim::Identity::ethernet(1), {.bonjour = true});
    ASSERT_THAT(scanBonjour(1), ElementsAre("ok 10.77.0.2: Auto-discovered via DNS-SD"));
    const QStringList installed = cupsQueues();
    ASSERT_THAT(installed, ElementsAre("device for Velmora-7731R-Bonjour: ipp://10.77.0.2:631/ipp/print/7731R00001E"));

    // Its announcement has the printer's name, so that the scan may see either of the two at a time.
    const sim::NetworkPrinter impostor("10.77.0.50", impostorOf(printer.identity()), {.bonjour = true});
    const QString refused = "failed 10.77.0.50: Could not confirm that 10.77.0.50 is 7731R00001E";
    const auto expectRefused = [&] {
        QStringList rows;
        const bool refuses = eventually([&] {
            rows = scanBonjour(1);
            return rows.contains(refused);
        });
        EXPECT_TRUE(refuses) << rows.join(", ").toStdString();
        EXPECT_EQ(cupsQueues(), installed);
    };
    expectRefused();
    printer.lan.unplug();
    expectRefused();
}

TEST_F(Discovery, TheMakersDiscoveryProgramsPrintersAreToldApartByTheirWebPages) {
    const sim::NetworkPrinter wired("10.77.0.2");
    const sim::NetworkPrinter wireless("10.77.0.3", sim::Identity::wifi());
    const auto scan = [&] { return await(onWorker([&] { return scanners.external.scanAndInstallNetwork(); })); };
    const auto driverNames = [](const QList<PrinterInstallResult>& rows) {
        QStringList names;
        for (const PrinterInstallResult& row : rows)
            names.append(row.driverName);
        return names;
    };
    EXPECT_THAT(scan(), IsEmpty());
    EXPECT_THAT(logText(InstallerLog::fileName),
                HasText("Network discovery tool not found at . Skipping network scan.\n"));

    configuration.discoveryTool = "/etc/find-printers";
    const auto toolPrints = [&](const char* lines, int exitCode) {
        host.installFile(configuration.discoveryTool,
                         compose("#!/bin/sh\nprintf '{}'\nexit {}\n", lines, exitCode).toUtf8(), 0755);
    };
    toolPrints("10.77.0.2\\tTV-7731R\\n", 0);
    const QList<PrinterInstallResult> alone = scan();
    EXPECT_THAT(summaries(alone), ElementsAre("ok 10.77.0.2: Installed at 10.77.0.2"));
    EXPECT_THAT(driverNames(alone), ElementsAre("Velmora-7731R-LAN"));

    // Two columns give the model in the second, more in the third; a line without a tab or a known model is no
    // printer, and a model named only outside its column is the usual one. Output counts despite the exit status.
    toolPrints("10.77.0.2 \\tTV-7731R\\n10.77.0.3\\tTV-9902F\\tTV-7731W\\n10.77.0.4\\tTV-7731M\\tunknown\\n"
               "10.77.0.2\\tToaster\\n10.77.0.2 TV-7731M\\n",
               1);
    const QList<PrinterInstallResult> both = scan();
    EXPECT_THAT(summaries(both),
                ElementsAre("ok 10.77.0.2: Installed at 10.77.0.2", "ok 10.77.0.3: Installed at 10.77.0.3"));
    EXPECT_THAT(driverNames(both), ElementsAre("Velmora-7731R-LAN-2", "Velmora-7731W-WIFI-3"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2",
                                          "device for Velmora-7731R-LAN-2: socket://10.77.0.2",
                                          "device for Velmora-7731W-WIFI-3: socket://10.77.0.3"));
    EXPECT_THAT(host.run({"lpstat", "-l", "-p", "Velmora-7731W-WIFI-3"}).text(),
                HasText("Description: Velmora 7731W WIFI (-3)\n"));
    const QString log = logText(InstallerLog::fileName);
    EXPECT_THAT(log, HasText("Network printer 7731R at 10.77.0.4 not reachable. Skipping."));
    EXPECT_THAT(log, HasText("Found network printer: 7731W at 10.77.0.3 (WIFI)"));
    EXPECT_THAT(log, HasText("Network scan complete. 2/2 printer(s) installed."));

    toolPrints("", 3);
    EXPECT_THAT(scan(), IsEmpty());
    EXPECT_THAT(logText(InstallerLog::fileName), HasText("Network discovery returned no results."));
}

TEST_F(Discovery, TwoPrintersThatSwapAddressesEachKeepTheirQueue) {
    sim::NetworkPrinter first("10.77.0.2");
    sim::NetworkPrinter second("10.77.0.3", sim::Identity::ethernet(2));
    const auto [firstQueue, secondQueue] = queuesOfTwoNewPrinters();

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
    const auto [firstQueue, secondQueue] = queuesOfTwoNewPrinters();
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

// Where the printer's MAC is known, only a device with it is the printer; a printer that really moves keeps it.
TEST_F(Discovery, ADeviceThatShowsAKnownPrintersSerialWithAnotherMACMovesItNowhere) {
    sim::NetworkPrinter printer("10.77.0.2");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
    const sim::NetworkPrinter impostor("10.77.0.50", impostorOf(printer.identity()));
    printer.lan.unplug();
    EXPECT_THAT(scanUDP(), ElementsAre("failed 7731R00001E: Could not confirm that 10.77.0.50 is 7731R00001E"));
    EXPECT_EQ(registry.find("7731R00001E", "LAN").value().ipAddress, "10.77.0.2");
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2"));

    printer.lan.moveTo("10.77.0.23");
    printer.lan.plugIn();
    EXPECT_THAT(scanUDP(2),
                UnorderedElementsAre("ok 7731R00001E: Updated IP to 10.77.0.23",
                                     "failed 7731R00001E: Could not confirm that 10.77.0.50 is 7731R00001E"));
    expectPrints("Velmora-7731R-LAN", printer);
    EXPECT_EQ(impostor.labelCount(), 0);
}

// Where no MAC of the printer is known, its old address is asked first and wins, and a move by the serial alone is
// the owner's to allow; a MAC that the engine bound counts as the registry's do.
TEST_F(Discovery, APrinterOfUnknownMACMovesByItsSerialOnlyWhereTheOwnerAllowsAndItsOldAddressIsSilent) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
    const auto forgetMACs = [&] {
        ASSERT_TRUE(registry.updateEntry("7731R00001E:LAN", [](PrinterLookupEntry& entry) {
            entry.ethernetMAC.clear();
            entry.wifiMAC.clear();
        }));
    };
    forgetMACs();
    const sim::NetworkPrinter impostor("10.77.0.50", impostorOf(printer.identity()));
    const QString refused = "failed 7731R00001E: Could not confirm that 10.77.0.50 is 7731R00001E";
    const auto listedAt = [&] { return registry.find("7731R00001E", "LAN").value().ipAddress; };

    EXPECT_THAT(scanUDP(2), Contains(refused));
    EXPECT_EQ(listedAt(), "10.77.0.2");
    writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n");
    EXPECT_THAT(scanUDP(2), Contains(refused));
    EXPECT_EQ(listedAt(), "10.77.0.2");
    printer.lan.unplug();
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.50"));
    EXPECT_EQ(listedAt(), "10.77.0.50");

    // The engine bound the printer's own MAC: the device without it is not followed, the printer with it is.
    ASSERT_TRUE(
        registry.updateEntry("7731R00001E:LAN", [](PrinterLookupEntry& entry) { entry.ipAddress = "10.77.0.2"; }));
    forgetMACs();
    BoundMACs(BoundMACs::path(paths)).bind("7731R00001E", false, printer.identity().ethernetMac);
    EXPECT_THAT(scanUDP(), ElementsAre(refused));
    EXPECT_EQ(listedAt(), "10.77.0.2");
    printer.lan.moveTo("10.77.0.23");
    printer.lan.plugIn();
    EXPECT_THAT(scanUDP(2), Contains("ok 7731R00001E: Installed at 10.77.0.23"));
    EXPECT_EQ(listedAt(), "10.77.0.23");
}

// Beyond this subnet the neighbour table holds the router's MAC, not the device's: the MAC that a device writes into
// its reply is then all there is, and this computer publishes the printer's, with its serial.
class BeyondTheSubnet : public Discovery {
protected:
    void SetUp() override {
        Discovery::SetUp();
        routeToAnotherSubnet();
        ASSERT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
        forger.emplace("10.78.0.5", printer.identity());
        // Reached through the router, so that nothing but the scan's judgement keeps the printer from it.
        ASSERT_NO_THROW(testhost::administer(host, {"ping", "-c1", "-W5", "10.78.0.5"}));
        printer.lan.unplug();
    }

    [[nodiscard]] QString listedAt() const { return registry.find("7731R00001E", "LAN").value().ipAddress; }

    /// The forger answers while the printer is away, and is refused; the printer comes back at another address of
    /// this subnet, and is followed there by its MAC.
    void expectOnlyThePrinterFollowed(const QString& update) {
        const QString refused = "failed 7731R00001E: Could not confirm that 10.78.0.5 is 7731R00001E";
        EXPECT_THAT(scanUDP(), ElementsAre(refused));
        EXPECT_EQ(listedAt(), "10.77.0.2");
        EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2"));

        printer.lan.moveTo("10.77.0.23");
        printer.lan.plugIn();
        EXPECT_THAT(scanUDP(2), UnorderedElementsAre(update, refused));
        EXPECT_EQ(listedAt(), "10.77.0.23");
        expectPrints("Velmora-7731R-LAN", printer);
        EXPECT_EQ(forger->labelCount(), 0);
        EXPECT_EQ(forger->received().count("^XA"), 0);
    }

    sim::NetworkPrinter printer{"10.77.0.2"};
    std::optional<sim::NetworkPrinter> forger;
};

TEST_F(BeyondTheSubnet, AForgerWithTheSerialAndTheMACThatTheRegistryKnowsMovesThePrinterNowhere) {
    expectOnlyThePrinterFollowed("ok 7731R00001E: Updated IP to 10.77.0.23");
}

TEST_F(BeyondTheSubnet, AForgerWithTheSerialAndTheMACThatTheEngineBoundMovesThePrinterNowhere) {
    ASSERT_TRUE(registry.updateEntry("7731R00001E:LAN", [](PrinterLookupEntry& entry) {
        entry.ethernetMAC.clear();
        entry.wifiMAC.clear();
    }));
    BoundMACs(BoundMACs::path(paths)).bind("7731R00001E", false, printer.identity().ethernetMac);
    expectOnlyThePrinterFollowed("ok 7731R00001E: Installed at 10.77.0.23");
}

// Where the owner allows moves by the serial, a device beyond the subnet is judged as one for a printer whose MAC is
// not known: it gets the printer while the printer's address is silent, and once the printer answers there again, the
// printer has its queue back and the device is refused.
TEST_F(BeyondTheSubnet, WhereTheOwnerAllowsMovesBySerialTheForgerGetsThePrinterOnlyWhileItsAddressIsSilent) {
    writeFile(paths.supportFile("engine-follow-by-serial"), "yes\n");
    EXPECT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Updated IP to 10.78.0.5"));
    EXPECT_EQ(listedAt(), "10.78.0.5");

    printer.lan.plugIn();
    EXPECT_THAT(scanUDP(2), Contains("ok 7731R00001E: Updated IP to 10.77.0.2"));
    EXPECT_THAT(scanUDP(2),
                UnorderedElementsAre("ok 7731R00001E: Updated IP to 10.77.0.2",
                                     "failed 7731R00001E: Could not confirm that 10.78.0.5 is 7731R00001E"));
    EXPECT_EQ(listedAt(), "10.77.0.2");
    expectPrints("Velmora-7731R-LAN", printer);
    EXPECT_EQ(forger->received().count("^XA"), 0);
}

// The maker's discovery program names an address and a model, no serial: a device there takes no known printer's
// queue, whether or not the printer is away.
TEST_F(Discovery, ADeviceThatTheMakersDiscoveryProgramFindsTakesNoKnownPrintersQueue) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_THAT(scanUDP(), ElementsAre("ok 7731R00001E: Installed at 10.77.0.2"));
    const sim::NetworkPrinter impostor("10.77.0.50", impostorOf(printer.identity()));
    configuration.discoveryTool = "/etc/find-printers";
    host.installFile(configuration.discoveryTool, "#!/bin/sh\nprintf '10.77.0.50\\tTV-7731R\\n'\n", 0755);
    printer.lan.unplug();

    const auto rows = await(onWorker([&] { return scanners.external.scanAndInstallNetwork(); }));
    EXPECT_THAT(summaries(rows), ElementsAre("failed 10.77.0.50: Failed to install at 10.77.0.50"));
    EXPECT_THAT(cupsQueues(), ElementsAre("device for Velmora-7731R-LAN: socket://10.77.0.2"));
    EXPECT_THAT(logText(InstallerLog::fileName),
                HasText("No queue made at 10.77.0.50: Velmora-7731R-LAN is another printer's queue"));
}

TEST_F(Discovery, OnlyAWebPageThatNamesAWiredModelInUTF8SaysEthernet) {
    using enum NetworkPrinter::ConnectionType;
    // Whatever the status. An empty status stands for a page that never comes.
    const struct {
        QString status;
        QByteArray body;
        NetworkPrinter::ConnectionType type;
    } cases[] = {
        {"404 Not Found", "<title>TV-7731M</title>", lan},
        {"200 OK", "<b>\xff</b> TV-7731R", wifi},
        {"200 OK", "TV-7731W", wifi},
        {"", "", wifi},
    };
    const testhost::LanNode node("10.77.0.9");
    for (const auto& row : cases) {
        const QByteArray reply =
            compose("HTTP/1.1 {}\r\nContent-Length: {}\r\n\r\n", row.status, row.body.size()).toLatin1() + row.body;
        QTcpServer page;
        bool isListening = false;
        node.inside(
            [&] { testhost::withCapabilities([&] { isListening = page.listen(QHostAddress(node.address()), 80); }); });
        ASSERT_TRUE(isListening);
        QObject::connect(&page, &QTcpServer::newConnection, [&] {
            QTcpSocket* visitor = page.nextPendingConnection();
            QObject::connect(visitor, &QTcpSocket::readyRead, visitor, [&, visitor] {
                if (!visitor->readAll().contains("\r\n\r\n") || row.status.isEmpty())
                    return;
                visitor->write(reply);
                visitor->disconnectFromHost();
            });
        });
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(await(onWorker([] { return NetworkPrinterScanner::checkConnectionType("10.77.0.9"); })), row.type)
            << row.body.constData();
        EXPECT_LT(elapsed.elapsed(), 4500); // Silence ends it well before the longest wait.
    }
}

}

}
