/*
 * Exercises the network link to a simulated printer: queries with every way they can end, raw
 * sends, turn-taking between processes and hosts, and the frozen marks that hosts tell each other
 * about. Faults set on the printer steer an exchange towards one particular end, and the test then
 * compares that end or its error text. Marks and locks outlast a single exchange, so within a test
 * the order of the cases matters and each mark is cleared before the next case.
 */
#include "kit/HostTest.h"
#include "link/CrossProcessLock.h"
#include "link/Links.h"
#include "printer-sim/LanPort.h"

#include <QUdpSocket>

#include <future>

namespace corvane::test {
namespace {

using Request = PrinterTCPQuery::Request;
using SendEnd = TCP9100::SendResult::End;

class NetworkLinkTest : public HostTest {
protected:
    /// With time-outs that never pass, save those that `change` shortens.
    QString endOfQuery(const std::function<void(Request&)>& change = [](Request&) {}) {
        // Every limit starts at the test's patience, so an exchange can end by a time-out only
        // where the test shortens that one. Without a cooldown, queries may follow each other at
        // once.
        Request request{.ip = ip,
                        .payload = PrinterTCPQuery::discoveryProbe,
                        .closingTag = "ALLCONFIG",
                        .firstByteWait = patience,
                        .cap = patience,
                        .quiet = patience,
                        .cooldown = 0s};
        // Applied last, so it can override any of the values above.
        change(request);
        return toString(links.query.exchange(request).end);
    }

    // A separate process makes the exchanges, so locks are tried across process borders and, with
    // another host, across the LAN.
    std::unique_ptr<Process> probe(const Host& on, int count) {
        return on.start({"link-probe", ip, QString::number(count)});
    }

    /// Sessions that brought the printer work: not the status question that a process asks at the door.
    [[nodiscard]] qsizetype workSessions() const {
        return std::ranges::count_if(printer.exchanges(), &sim::SessionRecord::isWork);
    }

    // Members are built in the order of their declaration, and the printer needs the address.
    const QString ip = "10.77.0.2";
    sim::NetworkPrinter printer{ip};
    SystemLinks links{runtime()};
};

TEST_F(NetworkLinkTest, everyEndOfAnExchange) {
    printer.setFaults({.padsReplies = true});
    EXPECT_EQ(links.query.allConfig(ip, PrinterTCPQuery::Force::no, "test").value().serial, printer.serial());
    EXPECT_EQ(endOfQuery(), "closingTag");

    // After 20 bytes the closing tag has not come, so something else must end the exchange: here
    // the printer hangs up.
    printer.setFaults({.cutRepliesAfter = 20, .closesAfterReply = true});
    EXPECT_EQ(endOfQuery(), "peerClosed");
    // Each call replaces the whole set of faults, so the printer no longer closes the connection.
    // The same cut reply now ends when nothing more arrives for 200 ms.
    printer.setFaults({.cutRepliesAfter = 20});
    EXPECT_EQ(endOfQuery([](Request& request) { request.quiet = 200ms; }), "quiet");
    // Bytes keep coming, so the line is never quiet and only the cap on the whole exchange can end
    // it.
    printer.setFaults({.endlessReply = true});
    EXPECT_EQ(endOfQuery([](Request& request) {
                  request.cap = 500ms;
                  request.linger = 0s;
              }),
              "capReached");
    printer.setFaults({.silent = true});
    EXPECT_EQ(endOfQuery([](Request& request) {
                  request.force = PrinterTCPQuery::Force::yes;
                  request.firstByteWait = 1s;
              }),
              "firstByteTimeout");

    printer.setFaults({});
    // Taken before the refusals and compared after them: an exchange that is refused or finds the
    // lock held must not open a connection.
    const qsizetype connections = printer.sessions().size();
    // The printer is well again, but the silent exchange before has left a mark, and an unforced
    // query is refused because of it.
    EXPECT_EQ(endOfQuery(), "refusedUnanswered");
    links.state.clearUnanswered(ip);
    {
        // Holds the printer's lock for this block only, so the query gives up after its 100 ms of
        // waiting. The cases below need the lock free again.
        const auto lock = CrossProcessLock::acquire(runtime(), "net-" + ip, 0s);
        EXPECT_EQ(endOfQuery([](Request& request) { request.lockWait = 100ms; }), "busy");
    }
    links.state.markFrozen(ip, "Dock", clock.now());
    // Force does not get past a frozen mark, and raw sends and probes are refused by the same
    // mark.
    EXPECT_EQ(endOfQuery([](Request& request) { request.force = PrinterTCPQuery::Force::yes; }), "refusedFrozen");
    EXPECT_EQ(links.tcp.send(ip, "CLS\r\n", {}).end, SendEnd::refusedFrozen);
    EXPECT_EQ(links.tcp.probePrinter(ip, 1s), TCP9100::Probe::frozen);
    EXPECT_EQ(printer.sessions().size(), connections);

    // The mark has to go first, or the query would be refused before it tried to connect.
    links.state.clearFrozen(ip, PrinterLinkState::Announce::no);
    printer.lan.refuseConnections();
    EXPECT_EQ(endOfQuery(), "connectFailed");
    EXPECT_TRUE(links.query.waitForOpenConnections(patience));
}

TEST_F(NetworkLinkTest, aRawSendIsDeliveredOnlyWhenThePrinterHasAllOfIt) {
    // Each filler line has 14 bytes, so the job comes to 40,000 * 14 + 12 = 560,012 bytes. The
    // byte FF shows that nothing on the way treats the data as text.
    const QByteArray job = QByteArray("REM \xFF filler\r\n").repeated(40'000) + "OUT \"done\"\r\n";
    const auto delivered = links.tcp.send(ip, job, {});
    EXPECT_EQ(delivered.end, SendEnd::delivered);
    EXPECT_TRUE(eventually([&] { return printer.received() == job; }));

    // The small job fits the sockets' buffers, so every write succeeds.
    printer.setFaults({.resetAfter = 1000});
    for (const qsizetype size : {qsizetype(5000), job.size()})
        EXPECT_EQ(links.tcp.send(ip, job.left(size), {}).end, SendEnd::brokenOff) << size;
    printer.setFaults({.closeAfter = 1000});
    EXPECT_THAT(links.tcp.send(ip, job, {.transfer = {.interChunkDelay = 100ms}}).error,
                HasText("the printer closed the connection"));
    printer.setFaults({.stalled = true});
    EXPECT_THAT(links.tcp.send(ip, job, {.stallTimeout = 500ms}).error, HasText("stopped taking data"));

    printer.setFaults({});
    const QByteArray image = sim::firmwareImage("2.0");
    // The trailer is sent besides the image, yet the printer must record the image alone as its
    // firmware.
    const TCP9100::SendOptions firmware{.transfer = {.trailer = "\r\nOUT \"end\"\r\n", .postWriteDwell = 500ms},
                                        .printerRestarts = true};
    EXPECT_EQ(links.tcp.send(ip, image, firmware).error, "");
    EXPECT_TRUE(eventually([&] { return printer.firmwareImages() == QByteArrayList{image}; }));

    // Nothing listens on port 9100 of the test's own host, so the connection is refused at once
    // and the error names address and port.
    const auto refused = links.tcp.send(host.address(), job, {});
    EXPECT_EQ(refused.end, SendEnd::connectFailed);
    EXPECT_EQ(refused.error, "connect() to 10.77.0.100:9100 failed: Connection refused");
}

TEST_F(NetworkLinkTest, processesAndHostsTakeTurnsAndOutliveAKilledHolder) {
    const Host other("host-b", "10.77.0.101");
    // The slow replies stretch each exchange, so two that are not kept apart would show up as
    // overlapping.
    printer.setFaults({.replyDelay = 400ms});
    const std::unique_ptr<Process> probes[] = {probe(host, 4), probe(host, 4), probe(other, 4)};
    for (const auto& process : probes)
        EXPECT_THAT(process->wait(), Succeeded());
    // Three processes with four exchanges each make 12, so none was dropped while waiting for its
    // turn.
    EXPECT_EQ(workSessions(), 12);
    EXPECT_FALSE(printer.exchangesOverlapped());

    // The holder runs first on this host and then on the other, since a turn must be freed in both
    // cases.
    for (const Host* holdersHost : {static_cast<const Host*>(&host), &other}) {
        printer.forget();
        printer.setFaults({.silent = true});
        const auto holder = probe(*holdersHost, 1);
        // Waits until the holder is in its exchange and its claim is known here; killing it
        // earlier would test nothing.
        ASSERT_TRUE(eventually([&] { return workSessions() == 1 && links.lan.isClaimedByPeer(ip); }));
        auto waiter = std::async([&] { return endOfQuery(); });
        // SIGKILL leaves the holder no chance to release anything, so the waiter must get its turn
        // without the holder's help.
        holder->stop(SIGKILL);
        printer.setFaults({});
        EXPECT_EQ(waiter.get(), "closingTag");
        EXPECT_FALSE(printer.exchangesOverlapped());
    }
}

TEST_F(NetworkLinkTest, garbageHarmsNothingAndAPeersWordStillArrives) {
    // The file breaks off in the middle of an entry for this printer. It must count as holding no
    // mark at all.
    writeFile(paths.supportFile("printer-link-state.json"), R"({"frozen": {"10.77.0.2": {"sin)");
    const LanNode peer("10.77.0.50");
    QUdpSocket socket;
    // Bound inside the peer, so that the datagrams come from there and not from this host.
    peer.inside([&] { socket.bind(QHostAddress::AnyIPv4); });
    const auto broadcast = [&](const QByteArray& datagram) {
        socket.writeDatagram(datagram, QHostAddress("10.77.0.255"), UDPBroadcastChannel::port);
    };
    // The two-byte item needs its length given, because the zero byte would otherwise end it at
    // once.
    for (const QByteArray& garbage : {QByteArray(), QByteArray(9000, '['), QByteArray("\x00\xFF", 2),
                                      QByteArray(R"({"v":1,"type":"frozen","from":"x","seq":1,"ip":"10.77.0.2"})")})
        broadcast(garbage);
    broadcast(LANMessage{.type = LANMessage::Type::frozen, .sender = "x", .sequence = 2, .ip = "10.77.0.9"}.encode());

    EXPECT_TRUE(eventually([&] { return links.state.frozenIPs() == QSet<QString>{"10.77.0.9"}; }));
    EXPECT_EQ(endOfQuery(), "closingTag");
}

}
}
