#include "core/Json.h"
#include "printer-sim/UsbPort.h"
#include "share/ShareRelayClient.h"
#include "share/ShareSettings.h"
#include "system/share/TwoHostsTest.h"

#include <QTcpSocket>

namespace corvane::test {

namespace {

using RelayTest = TwoHostsTest;

/// The whole answer, which the engine must end by closing the connection.
QByteArray exchange(const QString& address, const QByteArray& requestLine, const QByteArray& body = {}) {
    QTcpSocket socket;
    socket.connectToHost(address, 6311);
    socket.write(requestLine + " HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    EXPECT_TRUE(eventually([&] { return socket.state() == QTcpSocket::UnconnectedState; }));
    return socket.readAll();
}

TEST_F(RelayTest, AnotherComputerGetsOnlyWhatTheOwnerAllows) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const QByteArray base = "/vel/v1/printers/" + key.toUtf8();
    const auto engine = startEngine(other, key, true);
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "usb"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    const auto calibrate = [&] { return await(ShareRelayClient::action(clock, target, {"calibrate", "gap"})); };

    EXPECT_EQ(calibrate(), Outcome::failure("“Calibrate Label” is turned off for this printer on the host Mac "
                                            "(Settings → Print Share)."));
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"calibrate", "power-test", "raw"}}, key));
    EXPECT_TRUE(exchange(other.address(), "POST " + base + "/raw", "CLS\r\nSET TEAR OFF\r\n")
                    .startsWith("HTTP/1.1 422 Unprocessable Entity\r\nContent-Type: application/json\r\n"));
    EXPECT_EQ(calibrate(), Outcome::success("Sent to the printer."));
    EXPECT_EQ(printer.received(), "\x1B!exit\r\nGAPDETECT\r\n");

    EXPECT_TRUE(await(ShareRelayClient::action(clock, target, {.name = "power-test"})).ok);
    EXPECT_TRUE(await(ShareRelayClient::raw(clock, target, "^XA^FO20,20^FDraw^FS^XZ")).ok);
    EXPECT_EQ(printer.labelCount(), 2);

    const QByteArray info = exchange(other.address(), "GET " + base + "/info?refresh=1");
    const QJsonObject reply = Json::parse(info.mid(info.indexOf("\r\n\r\n"))).toObject();
    EXPECT_EQ(reply["source"].toString(), "live");
    EXPECT_THAT(reply["allconfig"].toString(), HasText("Wifi Pin: ********"));
    EXPECT_THAT(printer.exchange("ALLCONFIG\r\n"), HasText("access-point-key"));
    EXPECT_THAT(info, Not(HasText("access-point-key")));

    testhost::administer(host, {"ip", "address", "add", "203.0.113.5/24", "dev", "eth0"});
    testhost::administer(other, {"ip", "address", "add", "203.0.113.9/24", "dev", "eth0"});
    EXPECT_TRUE(exchange("203.0.113.9", "GET " + base + "/info").startsWith("HTTP/1.1 403 Forbidden\r\n"));
    EXPECT_THAT(engine->stop(), Succeeded());
}

}

}
