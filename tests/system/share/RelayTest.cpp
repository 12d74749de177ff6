#include "core/Compose.h"
#include "core/Files.h"
#include "core/Json.h"
#include "core/Text.h"
#include "kit/OwnersSetUp.h"
#include "link/LookupSnapshot.h"
#include "link/ParserReset.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "share/ShareRelayClient.h"
#include "share/ShareSettings.h"
#include "system/share/TwoHostsTest.h"

#include <QTcpSocket>

#include <cstring>
#include <iostream>
#include <list>

namespace corvane::test {

namespace {

using RelayTest = TwoHostsTest;

/// The header of a request as the relay client sends it; `fields` may add to it.
QByteArray header(const QString& address, const QByteArray& requestLine, qsizetype length,
                  const QByteArray& fields = {}) {
    const QByteArray path = requestLine.split(' ').value(1);
    QByteArray text = requestLine + " HTTP/1.1\r\nHost: " + address.toUtf8() +
                      ":6311\r\nContent-Length: " + QByteArray::number(length) + "\r\n";
    if (requestLine.startsWith("POST"))
        text +=
            path.endsWith("/raw") ? "Content-Type: application/octet-stream\r\n" : "Content-Type: application/json\r\n";
    return text + fields + "\r\n";
}

/// The whole answer, which the engine must end by closing the connection.
QByteArray exchange(const QString& address, const QByteArray& requestLine, const QByteArray& body = {},
                    const QByteArray& fields = {}) {
    QTcpSocket socket;
    socket.connectToHost(address, 6311);
    socket.write(header(address, requestLine, body.size(), fields) + body);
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

    EXPECT_EQ(calibrate(), Outcome::failure("“Calibrate Label” is turned off for this printer on the host computer "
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

    // A subnet that both computers are on is their own network, whatever its range; callers beyond it are refused
    // (OwnNetworksTest).
    testhost::administer(host, {"ip", "address", "add", "203.0.113.5/24", "dev", "eth0"});
    testhost::administer(other, {"ip", "address", "add", "203.0.113.9/24", "dev", "eth0"});
    EXPECT_TRUE(exchange("203.0.113.9", "GET " + base + "/info").startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT(engine->stop(), Succeeded());
}

// Each reply, as another computer gets it from the real relay: the status and its phrase, the word and the sentence,
// a body of the length announced, and "ok" exactly for 200.
TEST_F(RelayTest, EveryReplyIsOneThatTheOtherComputerKnows) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const QByteArray base = "/vel/v1/printers/" + key.toUtf8();
    const QByteArray printerPath = "/vel/v1/printers/" + printer.serial().toUtf8();
    const auto engine = startEngine(other, key, true);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"calibrate", "raw"}}, key));

    // "<status> <phrase> <code>: <message>".
    const auto reply = [&](const QByteArray& requestLine, const QByteArray& body, const QByteArray& type) {
        QTcpSocket socket;
        socket.connectToHost(other.address(), 6311);
        QByteArray head = requestLine + " HTTP/1.1\r\nHost: " + other.address().toUtf8() +
                          ":6311\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n";
        if (!type.isEmpty())
            head += "Content-Type: " + type + "\r\n";
        socket.write(head + "\r\n" + body);
        EXPECT_TRUE(eventually([&] { return socket.state() == QTcpSocket::UnconnectedState; }));
        const QByteArray answer = socket.readAll();
        const qsizetype end = answer.indexOf("\r\n\r\n");
        const QByteArray fields = answer.first(std::max<qsizetype>(end, 0));
        const QByteArray json = answer.mid(end + 4);
        EXPECT_THAT(fields, HasText("\r\nContent-Type: application/json\r\n"));
        EXPECT_THAT(fields, HasText("\r\nContent-Length: " + QByteArray::number(json.size()) + "\r\n"));
        EXPECT_THAT(fields, HasText("\r\nConnection: close"));
        const QJsonObject object = Json::parse(json).toObject();
        const QByteArray status = fields.split('\r').value(0).mid(9);
        EXPECT_EQ(object.value("ok"), QJsonValue(status.startsWith("200 ")));
        return compose("{} {}: {}", QString::fromLatin1(status), object.value("code").toString(),
                       object.value("message").toString());
    };
    const QByteArray json = "application/json";
    const QByteArray octets = "application/octet-stream";
    const QByteArray label = "^XA^FO20,20^FDtable^FS^XZ";
    const QString turnedOff = "403 Forbidden controls-disabled: “Restart Printer” is turned off for this printer on "
                              "the host computer (Settings → Print Share).";
    const std::tuple<QByteArray, QByteArray, QByteArray, QString> cases[] = {
        {"GET /vel/v1/capabilities", "", "", "200 OK ok: "},
        {"GET " + printerPath + "/label-sizes", "", "", "200 OK ok: "},
        {"GET /vel/v1/printers/7731R99999E/label-sizes", "", "",
         "404 Not Found unknown-printer: That printer is not "
         "shared."},
        {"GET " + base + "/info", "", "",
         "503 Service Unavailable not-connected: No settings cached for this printer yet — try refresh."},
        {"GET " + printerPath + "/lan/info", "", "",
         "404 Not Found unknown-printer: That printer is not shared on this connection."},
        {"POST /vel/v1/capabilities", "{}", json, "400 Bad Request bad-request: Unknown request."},
        {"get /vel/v1/capabilities", "", "", "400 Bad Request bad-request: Unknown request."},
        {"POST " + base + "/action", R"({"action":5})", json, "400 Bad Request bad-request: Missing action."},
        {"POST " + base + "/action", R"({"action":"reboot"})", json,
         "404 Not Found unknown-action: Unknown action “reboot”."},
        {"POST " + base + "/action", R"({"action":"restart"})", json, turnedOff},
        {"POST " + base + "/action", R"({"action":"calibrate","mode":"Gap"})", json,
         "400 Bad Request bad-request: Unknown calibration mode “Gap”."},
        {"POST " + base + "/action", R"({"action":"calibrate"})", "text/plain",
         "400 Bad Request bad-request: The request is not in the form that the relay takes."},
        {"POST " + base + "/action", "{\"client\":{\"name\":\"" + QByteArray(5000, 'x') + "\"}}", json,
         "413 Payload Too Large bad-request: The request is larger than 4 KB."},
        {"POST " + base + "/raw", "", octets, "400 Bad Request bad-request: Nothing to print."},
        {"POST " + base + "/raw", "CLS\r\nSET TEAR OFF\r\n", octets,
         "422 Unprocessable Entity refused-setting-command: Refused: the data contains “SET”, which changes printer "
         "settings or asks the printer for a reply."},
        {"POST " + base + "/raw", QByteArray(400'000, ' ') + label, octets,
         "413 Payload Too Large bad-request: Raw data from another computer may hold at most 347 KB for this printer, "
         "about one label, so that the host computer's own labels do not wait behind it. Send fewer labels at a time."},
        {"POST " + base + "/action", R"({"action":"calibrate"})", json, "200 OK delivered: Sent to the printer."},
        {"POST " + base + "/raw", label, octets, "200 OK delivered: Sent to the printer."},
        {"GET " + base + "/info?refresh=1", "", "", "200 OK ok: "},
        {"GET " + base + "/info", "", "", "200 OK ok: "},
    };
    for (const auto& [requestLine, body, type, expected] : cases)
        EXPECT_EQ(reply(requestLine, body, type), expected) << requestLine.toStdString();
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(printer.count("AUTODETECT"), 1);
    EXPECT_EQ(printer.count("SET TEAR"), 0);
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(RelayTest, ANeighboursHugeActionsAreRefusedUnreadAndCostTheEngineNoMemory) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const QByteArray action = "POST /vel/v1/printers/" + key.toUtf8() + "/action";
    const auto engine = startEngine(other, key, true);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"calibrate"}}, key));
    ASSERT_TRUE(exchange(other.address(), "GET /vel/v1/capabilities").startsWith("HTTP/1.1 200 OK\r\n"));
    const qint64 before = memoryOf(*engine, "VmRSS");

    // Three at once, each of 24 MB of JSON that would name the action last.
    constexpr qsizetype size = 24'000'000;
    const QByteArray body = "{\"client\":{\"name\":\"" + QByteArray(size - 40, 'x') + "\"},\"action\":\"calibrate\"}";
    std::list<QTcpSocket> senders(3);
    for (QTcpSocket& sender : senders) {
        sender.connectToHost(other.address(), 6311);
        sender.write(header(other.address(), action, body.size()) + body);
    }
    const auto allAnswered = [&] {
        return std::ranges::all_of(
            senders, [](const QTcpSocket& sender) { return sender.state() == QTcpSocket::UnconnectedState; });
    };
    ASSERT_TRUE(eventually(allAnswered));
    for (QTcpSocket& sender : senders) {
        const QByteArray answer = sender.readAll();
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413 Payload Too Large\r\nContent-Type: application/json\r\n"));
        EXPECT_THAT(answer,
                    HasText(R"({"code":"bad-request","message":"The request is larger than 4 KB.","ok":false})"));
    }
    const qint64 peak = memoryOf(*engine, "VmHWM");
    std::cout << "Engine memory: " << before / 1024 << " MB before, peak " << peak / 1024 << " MB\n";
    EXPECT_LT(peak - before, 40 * 1024);

    // Meanwhile it still answers, and the action that fits still goes to the printer.
    EXPECT_TRUE(exchange(other.address(), "GET /vel/v1/capabilities").startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(exchange(other.address(), action, R"({"action":"calibrate"})").startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_EQ(printer.received(), "\x1B!exit\r\nAUTODETECT\r\n");
    EXPECT_THAT(engine->stop(), Succeeded());
}

TEST_F(RelayTest, APageOnTheSharingComputerWorksNoPrinterThroughItsRelay) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const QByteArray raw = "POST /vel/v1/printers/" + key.toUtf8() + "/raw";
    const QByteArray calibrate = "POST /vel/v1/printers/" + key.toUtf8() + "/action";
    const auto engine = startEngine(other, key, true);
    const QByteArray label = "^XA^FO20,20^FDpage^FS^XZ";

    // On that computer the relay asks for no share setting, so its own pages are what must be kept out.
    const auto fromPage = [&](const QByteArray& requestLine, const QByteArray& body, const QStringList& fields) {
        QStringList command{"curl", "-s", "-i", "--data-binary", QString::fromUtf8(body)};
        for (const QString& field : fields)
            command << "-H" << field;
        return other.run(command << "http://127.0.0.1:6311" + QString::fromUtf8(requestLine.split(' ')[1])).text();
    };
    EXPECT_THAT(fromPage(raw, label, {"Content-Type: text/plain;charset=UTF-8", "Origin: https://shop.example"}),
                HasText("HTTP/1.1 403 Forbidden"));
    EXPECT_THAT(fromPage(raw, label, {"Content-Type: text/plain"}), HasText("HTTP/1.1 400 Bad Request"));
    EXPECT_THAT(fromPage(calibrate, R"({"action":"calibrate"})", {}), HasText("HTTP/1.1 400 Bad Request"));
    EXPECT_THAT(fromPage(raw, label, {"Content-Type: application/octet-stream", "Host: rebound.example:6311"}),
                HasText("403 Forbidden"));
    // A page's image carries no origin, and would have the printer read its settings.
    EXPECT_THAT(other
                    .run({"curl", "-s", "-i", "-H", "Sec-Fetch-Site: cross-site",
                          "http://127.0.0.1:6311/vel/v1/printers/" + key + "/info?refresh=1"})
                    .text(),
                HasText("403 Forbidden"));
    EXPECT_EQ(printer.received(), "");

    // The relay client of another computer is still served.
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "usb"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, label)), Outcome::success("Sent to the printer."));
    EXPECT_EQ(printer.labelCount(), 1);
    // The printer reads its words in any case, and so does the filter: image bytes that look like commands pass.
    const QByteArray lowerCase =
        "size 18 dot,4 dot\r\ncls\r\nbitmap 1,1,2,3,0," + QByteArray::fromHex("1B21520A0D00") + "\r\nprint 1\r\n";
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, lowerCase)), Outcome::success("Sent to the printer."));
    EXPECT_EQ(printer.labelCount(), 2);
    EXPECT_THAT(engine->stop(), Succeeded());
}

// With raw printing allowed and nothing else, a neighbour sends what the printer would read as a setting, a tool that
// the owner left off, or a reply.
TEST_F(RelayTest, RawPrintingGrantsNoControlThatTheOwnerLeftOff) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const QByteArray raw = "POST /vel/v1/printers/" + key.toUtf8() + "/raw";
    const auto engine = startEngine(other, key, true);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
    const auto refusal = [&](const QByteArray& data) {
        const QByteArray answer = exchange(other.address(), raw, data);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 422 Unprocessable Entity\r\n")) << answer.toStdString();
        const QJsonObject reply = Json::parse(answer.mid(answer.indexOf("\r\n\r\n"))).toObject();
        EXPECT_EQ(reply["code"].toString(), "refused-setting-command");
        return reply["message"].toString();
    };

    // The first job of each pair would take the second's parser reset and header for its image, and the printer
    // would then read the second's image as commands.
    EXPECT_EQ(refusal("BITMAP 0,0,1,26,0,"),
              "Refused: the data ends inside “BITMAP”, and the printer would read the next job as the rest of it. Data "
              "must end with a whole command: a TSPL line with its line end, a ZPL label with ^XZ.");
    EXPECT_EQ(refusal("^XA^GFB,24,24,1,"),
              "Refused: the data ends inside “^GFB”, and the printer would read the next job as the rest of it. Data "
              "must end with a whole command: a TSPL line with its line end, a ZPL label with ^XZ.");
    // ZPL's prefixes spelled another way, a tool that the owner left off, and a request for a reply.
    for (const QByteArray& data :
         {QByteArray("^XA\x1eJUS^XZ"), QByteArray("\x10JR"), QByteArray("^XA\x1eKNevil^XZ"),
          QByteArray("GAPDETECT\r\n"), QByteArray("~JC"), QByteArray("~WC"), QByteArray("SELFTEST\r\n"),
          QByteArray("CLS\r\n\vSET PEEL ON\r\n"), "BITMAP 0,0,4001,1,0,\r\nSET PEEL ON\r\n" + QByteArray(3988, 'x')})
        EXPECT_THAT(refusal(data), HasText("Refused: the data")) << data.toStdString();
    EXPECT_EQ(printer.received(), "");

    // Image bytes are pixels whatever their values, in either language.
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "usb"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    const QByteArray pixels = QByteArray::fromHex("1E10 5E7E 0D0A");
    QByteArray whiteBits = pixels;
    for (char& byte : whiteBits)
        byte = char(~byte);
    for (const QByteArray& label : {"^XA^PW18^LL4^FO1,1^GFB,6,6,2," + pixels + "^FS^XZ",
                                    "SIZE 18 dot,4 dot\r\nCLS\r\nBITMAP 1,1,2,3,0," + whiteBits + "\r\nPRINT 1\r\n"})
        EXPECT_EQ(await(ShareRelayClient::raw(clock, target, label)), Outcome::success("Sent to the printer."));
    EXPECT_THAT(printer.errors(), IsEmpty());
    ASSERT_EQ(printer.labelCount(), 2);
    EXPECT_EQ(printer.labels()[0].image(), printer.labels()[1].image());
    EXPECT_EQ(printer.labels()[0].image().pixelColor(4, 1), Qt::black);

    // The second job of each pair alone is an image, and stays one.
    for (const QByteArray& second :
         {QByteArray("BITMAP 0,0,1,15,0,\r\nSET PEEL ON\r\n"), QByteArray("^XA^GFB,13,13,1,^XZ^XA^JUS^XZ^FS^XZ")})
        EXPECT_TRUE(await(ShareRelayClient::raw(clock, target, second)).ok);
    EXPECT_EQ(printer.count("SET PEEL"), 0);
    EXPECT_EQ(printer.count("^JU"), 0);
    EXPECT_THAT(engine->stop(), Succeeded());
}

// Where the printer begins a command after an image or inside a ZPL command, a neighbour with raw printing allowed
// could hide a setting, a new address, a firmware image or a tool from a reading of its own; and a label's text in
// quotes is no command, whatever it holds.
TEST_F(RelayTest, RawDataIsReadAsThePrinterReadsIt) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    const QString key = printer.serial() + "/usb";
    const auto engine = startEngine(other, key, true);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "usb"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    const auto send = [&](const QByteArray& data) { return await(ShareRelayClient::raw(clock, target, data)); };
    const sim::PrinterState before = printer.state();

    const QByteArray hidden = "^FS\r\nSET PEEL ON\r\n";
    const QByteArray bitmapOfHidden = "BITMAP 0,0,1," + QByteArray::number(hidden.size()) + ",0," + hidden;
    for (const QByteArray& data : QByteArrayList{
             "^XA^GFB,1,1,1,\x01SET PEEL ON\r\n^XZ",
             "^XA^GFB,1,1,1,\x01NET IP 10.9.9.9,255.255.255.0,10.9.9.1\r\n^XZ",
             "^XA^GFB,1,1,1,\x01SELFTEST\r\nGAPDETECT\r\n^XZ",
             "^XA^GFB,1,1,1,\x01" + sim::firmwareImage("9.9", 400) + "^XZ",
             "~SD15\r" + bitmapOfHidden,
             "^FX parcel\r\n" + bitmapOfHidden,
             // A ZPL command in a TSPL line, and a "~" that reaches past the label even in a string.
             "CLS\r\nTEXT 10,10,\"3\",0,1,1,\"x\",^XA^JUF^XZ\r\nPRINT 1\r\n",
             "CLS\r\nTEXT 10,10,\"3\",0,1,1,\"~JR\"\r\nPRINT 1\r\n",
             "CLS\r\nTEXT 10,10,\"3\",0,1,1,\"~!T\"\r\nPRINT 1\r\n",
         }) {
        const Outcome outcome = send(data);
        EXPECT_FALSE(outcome.ok) << data.left(40).toStdString();
        EXPECT_THAT(outcome.text, HasText("Refused: the data")) << data.left(40).toStdString();
    }
    // The first job would take the second's parser reset and its first line for its image's bytes, and the printer
    // would then read the second's image as commands.
    const QByteArray second = "CLS\r\n" + bitmapOfHidden.sliced(0, bitmapOfHidden.size() - hidden.size()) + hidden;
    const qsizetype taken = qsizetype(std::strlen("\x1b!exit\r\n")) + second.size() - hidden.size();
    EXPECT_EQ(send("^XA^FO0,0^GFB,1,1,1,\x01"
                   "BITMAP 0,0,1," +
                   QByteArray::number(taken) + ",0,"),
              Outcome::failure("Refused: the data goes on right after the image of “^GFB” with a command of the other "
                               "printer language."));
    EXPECT_TRUE(send(second).ok);
    // What stands in quotes is the text that the printer prints, "^" and "~" too.
    const Outcome label = send("CLS\r\nTEXT 10,10,\"3\",0,1,1,\"~Apple\"\r\nTEXT 10,40,\"3\",0,1,1,\"5^Ab\"\r\n"
                               "BARCODE 10,70,\"128\",48,1,0,2,2,\"AB~XY^EF\"\r\nPRINT 1\r\n");
    EXPECT_EQ(label, Outcome::success("Sent to the printer.")) << label.text.toStdString();
    ASSERT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(printer.labels().value(0).texts, QStringList({"~Apple", "5^Ab", "AB~XY^EF"}));

    const sim::PrinterState after = printer.state();
    EXPECT_EQ(after.settings.postPrint, before.settings.postPrint);
    EXPECT_EQ(after.ethernet.staticAddress, before.ethernet.staticAddress);
    EXPECT_EQ(after.firmware, before.firmware);
    EXPECT_EQ(after.restarts, before.restarts);
    EXPECT_THAT(printer.sheets(), IsEmpty());
    EXPECT_THAT(printer.firmwareImages(), IsEmpty());
    EXPECT_EQ(printer.count("SET PEEL"), 0);
    EXPECT_THAT(engine->stop(), Succeeded());
}

// A neighbour's raw job is held to the caps of a job that this computer renders, its arguments are read as the printer
// reads them, and the set-up that its label program carries is put back after it. The printer judges: what it prints,
// and what its report says.
class RelaySetUpTest : public TwoHostsTest {
protected:
    /// In the registry of the engine's host, as its discovery lists it.
    void list(const sim::NetworkPrinter& printer) const {
        const QJsonArray registry{QJsonObject{{"serialNumber", printer.serial()},
                                              {"model", printer.identity().model},
                                              {"connectionType", "LAN"},
                                              {"ipAddress", printer.lan.address()}}};
        ASSERT_TRUE(Json::writeFile(LookupSnapshot::path(other.paths()), registry));
    }

    void expectNeighboursJobsJudged(sim::SimulatedPrinter& printer, const QString& transport, bool hasUSB) {
        printer.change(setUpAsAnOwner);
        const QByteArray before = settingsReport(printer);
        printer.forget();

        const QString key = printer.serial() + '/' + transport;
        const auto engine = startEngine(other, key, hasUSB);
        ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
        const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), transport};
        ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
        const auto send = [&](const QByteArray& data) { return await(ShareRelayClient::raw(clock, target, data)); };

        const QByteArray label = "SIZE 2,1\r\nCLS\r\nTEXT 10,10,\"3\",0,1,1,\"Parcel 7\"\r\n";
        EXPECT_EQ(send(label + "PRINT 2,500\r\n"),
                  Outcome::failure("Refused: the data asks with “PRINT” for one label to come out more than 999 "
                                   "times, all its copies counted, more than a job from this computer may print."));
        EXPECT_EQ(send("^XA^FO10,10^FDParcel 7^FS^PQ9999^XZ"),
                  Outcome::failure("Refused: the data asks with “^PQ” for one label to come out more than 999 times, "
                                   "all its copies counted, more than a job from this computer may print."));
        EXPECT_EQ(send("CLS\r\nTEXT 10,10,\"3\",0,1,1,GETSETTING$(\"NET\",\"WLAN\",\"PASSWORD\")\r\nPRINT 1\r\n"),
                  Outcome::failure("Refused: the data gives “TEXT” an argument that the printer would work out, "
                                   "where a label states its value plainly: a number, or text in quotes."));
        EXPECT_EQ(printer.labelCount(), 0);
        EXPECT_EQ(printer.count("TEXT"), 0);

        // Label programs as label software writes them, with their images and their own set-up.
        const QByteArray bits(2 * 16, '\x0f');
        const QByteArray tspl = "SIZE 4,6\r\nGAP 0,0\r\nDIRECTION 0,0\r\nREFERENCE 40,40\r\nSHIFT 0,30\r\n"
                                "OFFSET 5 mm\r\nSPEED 6\r\nDENSITY 15\r\nCODEPAGE 850\r\nCLS\r\n"
                                "BITMAP 20,20,2,16,0," +
                                bits + "\r\nBAR 10,100,300,4\r\nTEXT 10,10,\"3\",0,1,1,\"Parcel 7\"\r\nPRINT 1,2\r\n";
        const QByteArray zpl = "~SD25^XA^PW400^LL200^MMC^MTD^MNN^PR2^POI^PMY^LH10,10^LS5^CI28^FO10,10"
                               "^GFA,4,4,1,F0F0F0F0^FS^FO40,40^GB100,3,3^FS^FO10,60^FDParcel 7^FS^PQ1^XZ\r\n";
        QList<sim::Label> asked;
        for (const QByteArray& program : {tspl, zpl}) {
            EXPECT_EQ(send(program), Outcome::success("Sent to the printer.")) << program.left(30).toStdString();
            sim::SimulatedPrinter alone;
            alone.change(setUpAsAnOwner);
            alone.exchange(program);
            asked += alone.labels();
        }
        EXPECT_THAT(printer.errors(), IsEmpty());
        const QList<sim::Label> printed = printer.labels();
        ASSERT_EQ(printed.size(), 3);
        ASSERT_EQ(asked.size(), 3);
        for (qsizetype index = 0; index < printed.size(); ++index) {
            EXPECT_EQ(printed[index].size, asked[index].size);
            EXPECT_EQ(printed[index].options, asked[index].options);
            EXPECT_EQ(printed[index].texts, asked[index].texts);
            EXPECT_EQ(printed[index].image(), asked[index].image());
        }
        EXPECT_EQ(printed[0].size, QSize(812, 1218));
        EXPECT_EQ(printed[0].options.value("DIRECTION"), "0,0");
        EXPECT_EQ(settingsReport(printer), before);
        EXPECT_THAT(engine->stop(), Succeeded());
    }
};

TEST_F(RelaySetUpTest, OverUSB) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    expectNeighboursJobsJudged(printer, "usb", true);
}

TEST_F(RelaySetUpTest, OverTheNetwork) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(list(printer));
    expectNeighboursJobsJudged(printer, "lan", false);
}

// A send that breaks off after the set-up that a neighbour's label program carries, and before what puts it back:
// the put-back goes on its own at once where the printer takes it, and otherwise before the printer's next job, which
// then prints as it would have before; the report reads as before.
TEST_F(RelaySetUpTest, ABrokenSendLeavesNoSetUpBehind) {
    sim::NetworkPrinter printer("10.77.0.2");
    ASSERT_NO_FATAL_FAILURE(list(printer));
    printer.change(setUpAsAnOwner);
    const QByteArray before = settingsReport(printer);
    const QString key = printer.serial() + "/lan";
    const auto engine = startEngine(other, key, false);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "lan"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    const auto send = [&](const QByteArray& data) { return await(ShareRelayClient::raw(clock, target, data)); };

    const QByteArray picture = "^FO10,10^GFA,400,400,10," + QByteArray(800, 'F') + "^FS";
    const struct {
        const char* what;
        QByteArray setUp;
        QByteArray rest;
        bool isPutBackAtOnce; // The put-back is shorter than what the printer takes before it breaks off.
    } cases[] = {
        {"TSPL, whose put-back breaks off too",
         "SIZE 4,6\r\nGAP 0,0\r\nDIRECTION 0,0\r\nREFERENCE 40,40\r\nSHIFT 0,30\r\nOFFSET 5 mm\r\nSPEED 6\r\n"
         "DENSITY 15\r\nCODEPAGE 850\r\n",
         "CLS\r\n" + QByteArray("BAR 10,100,300,4\r\n").repeated(25) + "PRINT 1\r\n", false},
        {"ZPL, broken off in its picture", "~SD25^XA^PW400^LL200^MMC^MNN^PR2^POI^PMY^LH10,10^LS5^CI28^LRY^MCN",
         picture + "^XZ\r\n", true},
    };
    const QByteArray next = "^XA^FO10,10^GB100,50,50^FS^FO20,20^GB40,20,20^FS^FO10,80^FDParcel 8^FS^XZ\r\n";
    sim::SimulatedPrinter alone;
    alone.change(setUpAsAnOwner);
    alone.exchange(next);
    ASSERT_EQ(alone.labelCount(), 1);
    for (const auto& [what, setUp, rest, isPutBackAtOnce] : cases) {
        SCOPED_TRACE(what);
        printer.forget();
        // Beyond the report that the relay reads first and the set-up, short of the label's end.
        const qsizetype taken = std::max<qsizetype>(125, qsizetype(std::strlen(parserResyncPrefix)) + setUp.size() + 8);
        ASSERT_LT(taken, setUp.size() + rest.size());
        printer.setFaults({.resetAfter = taken});
        EXPECT_FALSE(send(setUp + rest).ok);
        EXPECT_EQ(printer.labelCount(), 0);
        if (isPutBackAtOnce)
            EXPECT_TRUE(eventually([&] { return settingsReport(printer) == before; }));
        else
            EXPECT_NE(settingsReport(printer), before);

        printer.setFaults({});
        EXPECT_EQ(send(next), Outcome::success("Sent to the printer."));
        ASSERT_EQ(printer.labelCount(), 1);
        EXPECT_EQ(printer.labels()[0].options, alone.labels()[0].options);
        EXPECT_EQ(printer.labels()[0].image(), alone.labels()[0].image());
        EXPECT_EQ(settingsReport(printer), before);
    }
    EXPECT_THAT(engine->stop(), Succeeded());
}

// The set-up is put back from the report that the printer gives in the job's turn. Where it gives none then, one kept
// from earlier may be stale and would set the printer wrong: the job is refused, and nothing of it is sent.
TEST_F(RelaySetUpTest, AJobThatCarriesSetUpIsRefusedWhenThePrinterGivesNoReportInItsTurnThoughOneIsKept) {
    sim::UsbPrinter printer(sim::Identity::wifi());
    printer.change(setUpAsAnOwner);
    const QByteArray before = settingsReport(printer);
    printer.forget();
    const QString key = printer.serial() + "/usb";
    const auto engine = startEngine(other, key, true);
    ASSERT_TRUE(ShareSettingsStore(other.paths()).save({.allowed = {"raw"}}, key));
    const ShareRelayClient::Target target{"host-b.local", 6311, printer.serial(), "usb"};
    ASSERT_TRUE(eventually([&] { return system.facilities().network.resolveIPv4(target.host).has_value(); }));
    const QByteArray job = "SPEED 6\r\nDIRECTION 0,0\r\nCLS\r\nBAR 10,10,100,4\r\nPRINT 1\r\n";

    const QByteArray info = exchange(other.address(), "GET /vel/v1/printers/" + key.toUtf8() + "/info?refresh=1");
    ASSERT_THAT(info, HasText(R"("source":"live")"));
    printer.script("ALLCONFIG", {.reply = "\r\n"});
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, job)),
              Outcome::failure("Refused: the data changes the printer's speed, and the printer did not give this "
                               "computer its settings just now, to put them back after the job. Try again in a "
                               "moment."));
    EXPECT_EQ(printer.labelCount(), 0);
    EXPECT_EQ(printer.count("SPEED"), 0);

    printer.clearScripts();
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, job)), Outcome::success("Sent to the printer."));
    EXPECT_EQ(printer.labelCount(), 1);
    EXPECT_EQ(settingsReport(printer), before);
    EXPECT_THAT(engine->stop(), Succeeded());
}

}

}
