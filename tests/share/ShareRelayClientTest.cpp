/*
 * Sends actions and raw data to a small HTTP server on this computer, and checks the request that
 * arrives and the words that the caller gets back. The server gathers bytes in received and, once
 * a request is whole, writes answer and closes the connection. While answer is unset it stays
 * silent, which is how the time-out is tested. The tests without the fixture need no server: they
 * turn a command into an action, and a status and body into an outcome.
 */
#include "share/ShareRelayClient.h"

#include "kit/Sandbox.h"
#include "link/PrinterCommands.h"
#include "platform/fakes/FakePlatform.h"
#include "share/SharedEngines.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace corvane::test {

namespace {

using ShareRelayClient::Action;
using ShareRelayClient::Target;

class ShareRelayClientTest : public SandboxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        // listen() was given no port, so the system picked a free one, and the target can only be
        // completed now.
        target.port = server.serverPort();
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { read(*socket); });
        });
    }

    /// Each request of these tests ends in "}".
    void read(QTcpSocket& socket) {
        // A large request arrives in many pieces, so they are gathered and the end is looked for
        // in the whole.
        received += socket.readAll();
        if (received.endsWith('}') && answer) {
            socket.write(*answer);
            // Qt sends what is still waiting to be written before it closes, so the answer is not
            // cut off.
            socket.disconnectFromHost();
        }
    }

    std::optional<QByteArray> answer;
    QByteArray received;
    QTcpServer server;
    Target target{"127.0.0.1", 0, "S1", "usb"};
};

TEST_F(ShareRelayClientTest, PostsTheActionAndHandsOnTheHostsWords) {
    answer = "HTTP/1.1 403 Forbidden\r\nConnection: close\r\n\r\n"
             R"({"ok":false,"message":"Turned off."})";
    EXPECT_EQ(await(ShareRelayClient::action(clock, target, {"calibrate", "gap"})), Outcome::failure("Turned off."));
    EXPECT_TRUE(received.startsWith("POST /vel/v1/printers/S1/usb/action HTTP/1.1\r\n"));
    // The text stops before the version, and the next check picks up after it, so a new version
    // does not break the test.
    EXPECT_THAT(received, HasText(R"({"action":"calibrate","client":{"app":"Corvane-Mac","version":")"));
    EXPECT_TRUE(received.endsWith(R"("},"mode":"gap"})"));
    EXPECT_THAT(log.messages(), ElementsAre("/vel/v1/printers/S1/usb/action → failed: Turned off."));
}

TEST_F(ShareRelayClientTest, DataThatGotNoAnswerIsNeverSentAgain) {
    answer = "";
    const Outcome outcome = await(ShareRelayClient::raw(clock, target, QByteArray(100'000, 'x') + '}'));
    EXPECT_EQ(outcome, Outcome::failure("The computer sharing this printer did not answer (Connection closed)."));
    // The host may have passed the data on before the connection broke, so a second try could
    // print the label twice.
    EXPECT_EQ(received.count("POST "), 1);
}

TEST_F(ShareRelayClientTest, GivesUpOnASilentHost) {
    // With the closing brace this is 8,388,608 bytes, exactly the 8 MB that are still accepted.
    auto sending = ShareRelayClient::raw(clock, target, QByteArray(8'388'607, 'x') + '}');
    // The clock may move only when the request has arrived whole, so that the 90 seconds run out
    // in the wait for the answer and not during the sending.
    ASSERT_TRUE(eventually([&] { return received.endsWith('}'); }));
    clock.advance(89s);
    EXPECT_FALSE(sending.isReady());
    clock.advance(1s);
    EXPECT_THAT(await(std::move(sending)).text, HasText("did not answer (The request timed out)."));
}

TEST_F(ShareRelayClientTest, RefusesWhatCannotBeSent) {
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, {})).text, "Nothing to print.");
    // As large as the relay takes, and no larger.
    EXPECT_EQ(await(ShareRelayClient::raw(clock, target, QByteArray(8'388'609, 'x'))).text,
              "Raw data is larger than 8 MB.");
    // Spaces cannot stand in a host name, so no URL comes of it and nothing is sent.
    EXPECT_EQ(await(ShareRelayClient::raw(clock, {"no such host", 1, "S1", "usb"}, "x")).text, "Bad share address.");
    EXPECT_EQ(received, "");
}

TEST_F(ShareRelayClientTest, OnlyAnotherComputersQueueWithATransportIsATarget) {
    FakePlatform platform;
    const SharedEngines engines(clock, platform.bonjour, platform.network);
    const auto found = ShareRelayClient::target(engines, "ipp://[fe80::1]:6311/ipp/print/7731R00001E/lan");
    // Host, brackets and port are taken over from the queue's address, while the scheme and the
    // path become those of the relay.
    EXPECT_EQ(ShareRelayClient::url(found.value(), "raw"),
              QUrl("http://[fe80::1]:6311/vel/v1/printers/7731R00001E/lan/raw"));
    // The first of these is this computer itself, and the second ends at the serial without a
    // transport.
    EXPECT_FALSE(ShareRelayClient::target(engines, "ipp://localhost:6311/ipp/print/7731R00001E/lan"));
    EXPECT_FALSE(ShareRelayClient::target(engines, "ipp://dock.local:6311/ipp/print/7731R00001E"));
}

TEST(ShareRelayClient, MapsOnlyTheHarmlessCommands) {
    // Case, outer white space and the space after the comma do not matter for the plain commands.
    // The identify sequence has to match to the character, so one more line break already makes it
    // unknown.
    const std::pair<QString, std::optional<Action>> cases[] = {
        {" autodetect\r\n", Action{"calibrate", "auto"}},
        {"gapdetect 1200,28", Action{"calibrate", "gap6"}},
        {"GAPDETECT 1200, 28", Action{"calibrate", "gap6"}},
        {"SELFTEST", Action{.name = "print-config"}},
        {identifyPrinterSequence(), Action{.name = "identify"}},
        {identifyPrinterSequence() + '\n', std::nullopt},
        {"INITIALPRINTER", std::nullopt},
    };
    for (const auto& [command, action] : cases)
        EXPECT_EQ(ShareRelayClient::relayAction(command), action) << command;
}

TEST(ShareRelayClient, SuccessNeedsBothTheStatusAndTheWord) {
    using ShareRelayClient::describe;
    EXPECT_EQ(describe(200, R"({"ok":true})"), Outcome::success("Sent to the printer."));
    EXPECT_EQ(describe(500, R"({"ok":true,"message":"Sent."})"), Outcome::failure("Sent."));
    // The words are chosen in order: the host's message, then our own text for a code that we
    // know, then the bare code, and last the HTTP status.
    EXPECT_EQ(describe(200, R"({"ok":false,"code":"busy"})"),
              Outcome::failure("The printer is busy — try again in a moment."));
    EXPECT_EQ(describe(404, R"({"ok":false})"), Outcome::failure("The request failed (HTTP 404)."));
    EXPECT_EQ(describe(400, R"({"ok":false,"code":"new"})"), Outcome::failure("The request failed (new)."));
    // Taken, not done: it may still print, which is neither success nor failure.
    const ShareRelayClient::Answer sending = describe(502, R"({"ok":false,"code":"still-sending","message":"Still."})");
    EXPECT_EQ(sending, (ShareRelayClient::Answer{Outcome::failure("Still."), true}));
    // The mark comes from the code, so it is there without a message too, and the text then tells
    // the user to look at the printer before trying again.
    const ShareRelayClient::Answer unworded = describe(502, R"({"ok":false,"code":"still-sending"})");
    EXPECT_TRUE(unworded.isUnderWay);
    EXPECT_THAT(unworded.text, HasText("check whether the label came out"));
    EXPECT_FALSE(describe(409, R"({"ok":false,"code":"busy"})").isUnderWay);
    // A status of 200 proves nothing, as any web server may give it. The body must be an object
    // whose ok is a real boolean, and the number 1 is none.
    for (const char* body : {"", "<html>", "[]", R"({"ok":1})"}) {
        EXPECT_FALSE(describe(200, body).ok);
        EXPECT_THAT(describe(200, body).text, HasText("has no printer-control service"));
    }
}

}

}
