/*
 * Drives the simulated printer over the test LAN as clients do: raw TCP sessions, a broadcast
 * search, ping, Avahi and CUPS, and at the end the simulator run as a program of its own. `talk`
 * carries one request and its reply over TCP, and `discover` gathers the answers to a broadcast.
 * Between such calls the tests change the printer's address, faults or connection, and check what
 * a client then sees.
 */
#include "kit/Await.h"
#include "kit/HostTest.h"
#include "printer-sim/LanPort.h"

#include <QNetworkDatagram>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QUdpSocket>

#include <sys/socket.h>

namespace corvane::test {

using namespace testing;

namespace {

const QByteArray serialQuery = "OUT GETSETTING$(\"SYSTEM\",\"INFORMATION\",\"SERIAL\")\r\n";

/// Sends `request`, and reads until the printer hangs up. Nothing if it cannot be reached.
std::optional<QByteArray> talk(const QString& address, const QByteArray& request, quint16 port = 9100) {
    QTcpSocket socket;
    socket.connectToHost(address, port);
    if (!socket.waitForConnected())
        return std::nullopt;
    socket.write(request);
    // One wait may send just part of the request, hence the loop. The shutdown below acts on the
    // descriptor, past Qt's buffer, so bytes still buffered then would be lost. It closes the
    // sending side alone, and the reply can still be read.
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten()) {
    }
    ::shutdown(int(socket.socketDescriptor()), SHUT_WR);
    // If the printer keeps the connection open, this gives up after Qt's default 30 seconds, and
    // what has arrived by then is returned, perhaps an empty array.
    socket.waitForDisconnected();
    return socket.readAll();
}

// Stops after `replies` datagrams, or once none comes for Qt's default 30 seconds, so the list may
// be shorter. Callers take `value(0)`, which then gives an empty datagram where `at(0)` would
// assert.
QList<QNetworkDatagram> discover(const QString& from, qsizetype replies) {
    QUdpSocket socket;
    socket.bind(QHostAddress(from));
    socket.writeDatagram(QByteArray::fromHex("0020000100010800000200000006000001000000 0000 FFFFFFFFFFFF 00000000"),
                         QHostAddress::Broadcast, 22368);
    QList<QNetworkDatagram> received;
    while (received.size() < replies && socket.waitForReadyRead())
        received.append(socket.receiveDatagram());
    return received;
}

class LanPrinter : public HostTest {};

}

TEST_F(LanPrinter, AnswersOnItsPortsAndFollowsItsAddress) {
    sim::NetworkPrinter printer("10.77.0.2");
    EXPECT_EQ(talk("10.77.0.2", serialQuery), "7731R00001E\r\n");
    EXPECT_EQ(printer.sessions().at(0).peer, host.address());
    EXPECT_TRUE(talk("10.77.0.2", "GET / HTTP/1.1\r\n\r\n", 80).value().contains("TV-7731R"));

    printer.lan.moveTo("10.77.0.3");
    const QNetworkDatagram reply = discover(host.address(), 1).value(0);
    EXPECT_EQ(reply.senderAddress(), QHostAddress("10.77.0.3"));
    EXPECT_EQ(reply.data().mid(22, 6).toHex(), "0277310e0001");
    // The new address as four bytes: 0a is 10, 4d is 77, then 0 and 3.
    EXPECT_EQ(reply.data().mid(44, 4).toHex(), "0a4d0003");

    printer.lan.refuseConnections();
    EXPECT_EQ(talk("10.77.0.3", serialQuery), std::nullopt);
    printer.lan.refuseConnections(false);
    printer.lan.unplug();
    EXPECT_THAT(host.run({"ping", "-c1", "-W1", "10.77.0.3"}), Not(Succeeded()));
    printer.lan.plugIn();
    EXPECT_EQ(talk("10.77.0.3", serialQuery), "7731R00001E\r\n");

    printer.exchange("NET IP \"10.77.0.4\", \"255.255.255.0\", \"10.77.0.1\"\r\n");
    ASSERT_TRUE(eventually([&] { return printer.lan.address() == "10.77.0.4"; }));
    printer.setFaults({.replyDelay = 100ms});
    EXPECT_EQ(talk("10.77.0.4", serialQuery), "7731R00001E\r\n");
    EXPECT_FALSE(printer.exchangesOverlapped());
}

TEST_F(LanPrinter, AWifiPrinterAppearsOnceItIsSetUpAndAFrozenOneOnlyPings) {
    sim::NetworkPrinter frozen("10.77.0.2");
    frozen.setFaults({.frozen = true});
    EXPECT_THAT(host.run({"ping", "-c1", "10.77.0.2"}), Succeeded());
    // Connected but unanswered is an empty array, while a refused connection gives `std::nullopt`.
    EXPECT_EQ(talk("10.77.0.2", serialQuery), "");

    sim::NetworkPrinter printer("10.77.0.5", sim::Identity::wifi(), {.awaitsWifiSetup = true});
    EXPECT_EQ(printer.lan.address(), sim::noAddress);
    printer.exchange("WIFI CONNECTION \"Warehouse\", \"parcels-all-day\"\r\nWIFI RESET\r\n");
    ASSERT_TRUE(eventually([&] { return printer.lan.address() == "10.77.0.5"; }));
    EXPECT_EQ(talk("10.77.0.5", serialQuery), "7731W00001W\r\n");
    EXPECT_EQ(discover(host.address(), 1).value(0).senderAddress(), QHostAddress("10.77.0.5"));
}

TEST_F(LanPrinter, BreaksOffAJob) {
    sim::NetworkPrinter printer("10.77.0.2");
    for (const sim::Faults& faults : {sim::Faults{.resetAfter = 1000}, sim::Faults{.closeAfter = 1000}}) {
        // Clears what the first round left, so that the second again counts 1000 bytes and one
        // error.
        printer.forget();
        printer.setFaults(faults);
        QTcpSocket socket;
        socket.connectToHost("10.77.0.2", 9100);
        // The socket queues this until the connection is made, so no wait is needed before it.
        socket.write(sim::firmwareImage("2.0"));
        ASSERT_TRUE(eventually([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        EXPECT_EQ(printer.received().size(), 1000);
        EXPECT_THAT(printer.errors(), SizeIs(1));
    }
}

TEST_F(LanPrinter, AvahiResolvesIt) {
    const sim::NetworkPrinter printer("10.77.0.2", sim::Identity::ethernet(), {.bonjour = true});
    // A fresh Avahi has missed the announcement, and must ask.
    host.stopService(Service::avahi);
    host.startService(Service::avahi);
    // With `--terminate` a browse ends with what Avahi knows by then, perhaps before the printer
    // has answered, so it is repeated.
    EXPECT_TRUE(eventually([&] {
        const QString found = host.run({"avahi-browse", "--parsable", "--resolve", "--terminate", "_ipp._tcp"}).output;
        return found.contains(";TV-7731R00001E.local;10.77.0.2;631;") && found.contains("\"usb_SER=7731R00001E\"");
    }));
}

TEST_F(LanPrinter, PrintsWhatTheStockZplDriverOfCupsSends) {
    sim::NetworkPrinter printer("10.77.0.2");
    const QString drivers = host.run({"lpinfo", "--include-schemes", "drv", "-m"}).output;
    // The dot does not match a line break, so the URI comes from a line that itself names ZPL.
    const QString driver = QRegularExpression("(drv:///sample.drv/\\S+) .*ZPL").match(drivers).captured(1);
    ASSERT_THAT(host.run({"lpadmin", "-p", "stock", "-E", "-v", "socket://10.77.0.2/?snmp=false", "-m", driver}),
                Succeeded());
    ASSERT_THAT(host.run({"lp", "-d", "stock", "-o", "PageSize=w288h432", "/etc/hosts"}), Succeeded());
    ASSERT_TRUE(eventually([&] { return printer.labelCount() == 1 && printer.exchanges().last().closedAt; }));
    EXPECT_THAT(printer.errors(), IsEmpty());
    const QImage picture = printer.labels().first().image();
    // 288 by 432 points are 4 by 6 inches, which at 203 dots per inch makes 812 by 1218.
    EXPECT_EQ(picture.size(), QSize(812, 1218));
    EXPECT_TRUE(QByteArrayView(picture.constBits(), picture.sizeInBytes()).contains('\0'));
}

TEST_F(LanPrinter, TheProgramSavesLabels) {
    const QString folder = host.home() + "/labels";
    const auto program = host.start({"printer-sim", "--labels", folder, "9902F@127.0.0.1"});
    ASSERT_TRUE(eventually([&] { return program->output().contains("at 127.0.0.1"); }));
    ASSERT_TRUE(talk("127.0.0.1", "^XA^PW300^LL200^GB10,10,10^FS^XZ"));
    ASSERT_TRUE(talk("127.0.0.1", "SELFTEST\r\n"));
    EXPECT_THAT(program->stop(), Succeeded());
    EXPECT_EQ(QImage(folder + "/9902F00001E-lan-0001.png").size(), QSize(300, 200));

    // The configuration page runs over several labels of that size, and its text is drawn.
    const QImage page =
        QImage(folder + "/9902F00001E-configuration-0001.png").convertToFormat(QImage::Format_Grayscale8);
    EXPECT_EQ(page.width(), 300);
    EXPECT_GT(page.height(), 2 * 200);
    // The cast matters where `char` is signed: white, 255, would read as -1 and pass for dark.
    // Rows of 300 one-byte pixels are a multiple of four long, so `QImage` adds no padding bytes
    // to them.
    EXPECT_TRUE(std::ranges::any_of(QByteArrayView(page.constBits(), page.sizeInBytes()),
                                    [](char dot) { return quint8(dot) < 64; }));
}

}
