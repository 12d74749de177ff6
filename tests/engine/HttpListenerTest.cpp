/*
 * Drives a real listener over loopback sockets, with a clock that the tests advance by hand, so
 * that timeouts need no real waiting. `connect` opens a client and sends its first bytes; the
 * listener shows the header to `screen` and hands an admitted request to `answer`, which echoes
 * the body in angle brackets. A request for "/held" stays in `answer` until the test completes
 * `release`, which keeps one client being served while others dawdle. Tests with large bodies or
 * answers open a second listener with more room.
 */
#include "engine/http/HttpListener.h"

#include "core/Completion.h"
#include "kit/Sandbox.h"

#include <QTcpSocket>

#include <list>

#include <sys/socket.h>

namespace corvane::test {

namespace {

constexpr char ping[] = "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nping";
constexpr char held[] = "GET /held HTTP/1.1\r\n\r\n";

struct Client : QTcpSocket {
    [[nodiscard]] bool gets(const QByteArray& text) {
        // Matches anywhere in what has come since the connection opened, not just in the newest
        // bytes, so a text that was found once is found again.
        return eventually([&] { return (received += readAll()).contains(text); });
    }
    [[nodiscard]] bool getsClosed() {
        return eventually([&] { return state() == UnconnectedState; });
    }
    void send(const QByteArray& bytes) {
        write(bytes);
        while (bytesToWrite() > 0 && waitForBytesWritten()) {
        }
        settle();
    }

    QByteArray received;
};

class HttpListenerTest : public SandboxTest {
protected:
    void SetUp() override { ASSERT_TRUE(listener.open(0, QHostAddress::LocalHost).ok); }

    Client& connect(const QByteArray& opening = {}) {
        // A `std::list` keeps its elements in place, so the references given out earlier stay
        // valid as more clients connect.
        Client& client = clients.emplace_back();
        client.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        EXPECT_TRUE(client.waitForConnected());
        client.send(opening);
        return client;
    }

    /// Echoes the body; "/held" only once it is released.
    QCoro::Task<std::optional<HttpResponse>> answer(HttpRequest request) {
        if (request.path == "/held") {
            heldClient = request.client;
            co_await release.wait();
        }
        co_return HttpResponse{.contentType = "text/plain", .body = '<' + request.body + '>'};
    }

    /// "/refused" is answered by its header; "/small" takes a body of 4 bytes at most.
    HttpAdmission screen(const HttpRequest& head) {
        screened.append(head.client.address);
        if (head.path == "/refused")
            return {.refusal = HttpResponse{.status = 403, .contentType = "text/plain", .body = "no"}};
        // Four bytes pass and a fifth is too much; `whenTooLarge` only counts, the 413 is the
        // answer.
        if (head.path == "/small")
            return {.bodyLimit = 4,
                    .tooLarge = HttpResponse{.status = 413, .contentType = "text/plain", .body = "big"},
                    .whenTooLarge = [this] { ++tooLarge; }};
        return {};
    }

    Completion<> release;
    std::optional<HttpClient> heldClient;
    QList<QHostAddress> screened;
    int tooLarge = 0; // Bodies refused for their size, as the screen heard of them.
    // Declared after the members that its callbacks use, so that it is destroyed before them. The
    // bounds are small enough for a test to fill.
    HttpListener listener{clock,
                          [this](HttpRequest request) { return answer(std::move(request)); },
                          [this](const HttpRequest& head) { return screen(head); },
                          {.connections = 4, .bytes = 10'000}};
    std::list<Client> clients;
};

TEST_F(HttpListenerTest, ContinuesAndKeepsTheConnectionUntilToldOtherwise) {
    Client& client = connect("POST / HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 3\r\n\r\n");
    ASSERT_TRUE(client.gets("HTTP/1.1 100 Continue\r\n\r\n"));
    // The awaited body, a whole request and a last one that asks to close go out in one piece, so
    // the listener has to find where each ends by its length.
    client.send(QByteArray("one") + ping + "POST / HTTP/1.1\r\nConnection: close\r\nContent-Length: 3\r\n\r\nend");
    EXPECT_TRUE(client.gets("<one>") && client.gets("<ping>") && client.gets("Connection: close\r\n\r\n<end>"));
    EXPECT_TRUE(client.getsClosed());
}

TEST_F(HttpListenerTest, AScreenedRequestIsAnsweredBeforeItsBodyIsSentOrHeld) {
    Client& refused = connect("POST /refused HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 9000000\r\n\r\n");
    EXPECT_TRUE(refused.gets("HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n"
                             "Connection: close\r\n\r\nno"));
    // A 100 would invite the 9,000,000 bytes that the refusal spares.
    EXPECT_THAT(refused.received, Not(HasText("100 Continue")));
    // What it sends all the same is read and let go, so that the answer is not lost to a reset.
    refused.send(QByteArray(9000, 'x'));
    EXPECT_TRUE(connect(ping).gets("<ping>"));

    const QByteArray small = "POST /small HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
    EXPECT_TRUE(connect(small + "4\r\nabcd\r\n0\r\n\r\n").gets("<abcd>"));
    // Chunks of 3 and 2 bytes add up to 5, one over the limit, so the refusal comes though the
    // closing chunk is never sent.
    EXPECT_TRUE(connect(small + "3\r\nabc\r\n2\r\nde\r\n").gets("413 Payload Too Large"));
    Client& announced = connect("POST /small HTTP/1.1\r\nContent-Length: 5\r\n\r\n");
    EXPECT_TRUE(announced.gets("Connection: close\r\n\r\nbig"));
    EXPECT_TRUE(announced.getsClosed());
    // The chunked body and the announced one; the body of exactly 4 bytes and the request refused
    // by its header do not count.
    EXPECT_EQ(tooLarge, 2);
    EXPECT_THAT(screened, testing::Each(QHostAddress(QHostAddress::LocalHost)));
}

TEST_F(HttpListenerTest, TimesOutTheIdleAndTheDrippingButNotWhoWaitsForAPrinter) {
    Client& waiting = connect(held);
    Client& idle = connect();
    Client& header = connect("POST / HT");
    Client& body = connect("POST / HTTP/1.1\r\nContent-Length: 1000\r\n\r\n");
    // Seven steps of 10 s make 70 s with a byte in each, so neither client is silent for long, yet
    // both run out of time. The held request lives through the same 70 s because it is being
    // served.
    for (int drip = 0; drip < 7; ++drip) {
        for (Client* client : {&header, &body}) {
            if (client->state() == Client::ConnectedState)
                client->send("x");
        }
        clock.advance(10s);
    }
    EXPECT_TRUE(idle.getsClosed());
    EXPECT_TRUE(header.gets("408") && body.gets("408"));

    release.complete({});
    EXPECT_TRUE(waiting.gets("<>"));
}

TEST_F(HttpListenerTest, ABodyEarnsItsTimeByWhatHasArrivedNotByTheRoomKeptForIt) {
    HttpListener roomy(clock, {}, {}, {.bytes = 10'000'000});
    ASSERT_TRUE(roomy.open(0, QHostAddress::LocalHost).ok);
    Client& body = clients.emplace_back();
    body.connectToHost(QHostAddress::LocalHost, roomy.serverPort());
    ASSERT_TRUE(body.waitForConnected());
    // 512 KiB and a byte have earned 128 s; the room kept for the next ones is nearly twice that.
    body.send("POST / HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n" + QByteArray(512 * 1024, 'x'));
    body.send("x");
    // Seven steps of 30 s make 210 s: past the 128 s earned by what has arrived, but short of the
    // 244 s that the announced 1,000,000 bytes would earn at the same 4096 bytes a second. If the
    // room kept were counted, the client would still be connected at the end.
    for (int drip = 0; drip < 7 && body.state() == Client::ConnectedState; ++drip) {
        clock.advance(30s);
        body.send("x");
    }
    EXPECT_TRUE(body.gets("408"));
}

/// An answer far larger than what the system's buffers of both ends take in.
QCoro::Task<std::optional<HttpResponse>> longAnswer(HttpRequest) {
    co_return HttpResponse{.contentType = "text/plain", .body = QByteArray(24'000'000, 'x')};
}

TEST_F(HttpListenerTest, ALongAnswerGoesOutToASlowReaderForAsLongAsItKeepsReading) {
    HttpListener roomy(clock, longAnswer, {}, {.bytes = 100'000'000});
    ASSERT_TRUE(roomy.open(0, QHostAddress::LocalHost).ok);
    Client& reader = clients.emplace_back();
    // A bounded read buffer makes the socket stop taking bytes until the test reads, so the
    // system's buffers fill up and the listener has to wait.
    reader.setReadBufferSize(256 * 1024);
    reader.connectToHost(QHostAddress::LocalHost, roomy.serverPort());
    ASSERT_TRUE(reader.waitForConnected());
    reader.send("GET / HTTP/1.1\r\n\r\n");
    // A piece every 10 s, for many times as long as an answer that is not read at all is waited for.
    qsizetype received = 0;
    for (int step = 0; step < 1000 && received < 24'000'000 && reader.state() == Client::ConnectedState; ++step) {
        clock.advance(10s);
        const qsizetype before = received;
        std::ignore = eventually([&] { return (received += reader.readAll().size()) > before; });
    }
    EXPECT_GT(received, 24'000'000);

    // One that keeps reading, never silent for long, but less than 4 KB a second, earns no more time than it takes
    // in: it is given up long before the end.
    Client& trickle = clients.emplace_back();
    // 32 KiB every 10 s is about 3.3 KB a second; 100 steps take in 3,276,800 bytes at most, far
    // from the end of the answer.
    trickle.setReadBufferSize(32 * 1024);
    trickle.connectToHost(QHostAddress::LocalHost, roomy.serverPort());
    ASSERT_TRUE(trickle.waitForConnected());
    trickle.send("GET / HTTP/1.1\r\n\r\n");
    for (int step = 0; step < 100; ++step) {
        clock.advance(10s);
        settle();
        trickle.received += trickle.read(32 * 1024);
    }
    // Lifts the bound, so that the socket reads what is left and reaches the end of the
    // connection, which it can't notice while its buffer is full.
    trickle.setReadBufferSize(0);
    EXPECT_TRUE(trickle.getsClosed());
    EXPECT_LT(trickle.received.size() + trickle.readAll().size(), 24'000'000);

    // One that reads nothing is given up as before; it gets only what the system had taken in by then.
    Client& idle = clients.emplace_back();
    idle.setReadBufferSize(1024);
    idle.connectToHost(QHostAddress::LocalHost, roomy.serverPort());
    ASSERT_TRUE(idle.waitForConnected());
    idle.send("GET / HTTP/1.1\r\n\r\n");
    clock.advance(31s);
    idle.setReadBufferSize(0);
    EXPECT_TRUE(idle.getsClosed());
    EXPECT_LT(idle.received.size() + idle.readAll().size(), 24'000'000);
}

TEST_F(HttpListenerTest, AnswersOnOneConnectionGoOutWholeAndInOrderThoughTheSystemTakesThemPieceByPiece) {
    HttpListener roomy(clock, [this](HttpRequest request) { return answer(std::move(request)); }, {},
                       {.bytes = 100'000'000});
    ASSERT_TRUE(roomy.open(0, QHostAddress::LocalHost).ok);
    // Far more than the system's buffers take at once, and no two pieces alike.
    const auto pattern = [](qsizetype size, int seed) {
        QByteArray bytes(size, Qt::Uninitialized);
        // The letter changes every 7 bytes and the run repeats after 182; the seed shifts it by 11
        // letters for the last body, so bytes from the wrong answer show up.
        for (qsizetype index = 0; index < size; ++index)
            bytes[index] = char('a' + (index / 7 + seed) % 26);
        return bytes;
    };
    const QByteArray first = pattern(6'000'000, 0);
    const QByteArray last = pattern(5'000'000, 11);
    const auto post = [](const QByteArray& fields, const QByteArray& body) {
        return "POST / HTTP/1.1\r\n" + fields + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" +
               body;
    };
    const auto echo = [](const QByteArray& body, bool closes = false) {
        return HttpResponse{.contentType = "text/plain", .body = '<' + body + '>', .closesConnection = closes}
            .toBytes();
    };

    Client& client = clients.emplace_back();
    client.connectToHost(QHostAddress::LocalHost, roomy.serverPort());
    ASSERT_TRUE(client.waitForConnected());
    // Sent and read as the event loop goes, which serves the listener too.
    client.write(post("Expect: 100-continue\r\n", first) + ping + post("Connection: close\r\n", last));
    ASSERT_TRUE(client.getsClosed());
    client.received += client.readAll();
    const QByteArray expected = "HTTP/1.1 100 Continue\r\n\r\n" + echo(first) + echo("ping") + echo(last, true);
    // The sizes are compared first because they are readable in a failure; the contents go through
    // `EXPECT_TRUE`, which does not print 11 MB.
    EXPECT_EQ(client.received.size(), expected.size());
    EXPECT_TRUE(client.received == expected);
}

TEST_F(HttpListenerTest, DawdlersMakeRoomForTheNextClient) {
    Client& waiting = connect(held);
    Client& oldest = connect();
    // Makes `oldest` the one that has waited longest; `waiting` connected even earlier, but is
    // being served and is spared.
    clock.advance(1s);
    Client& hoarder = connect("POST / HTTP/1.1\r\nContent-Length: 99999\r\n\r\n" + QByteArray(9000, 'x'));
    connect();

    // A fifth client costs `oldest` its connection, and its 2000 bytes on top of the hoarder's
    // 9000 pass the bound of 10,000, which costs the largest holder a 503. The newcomer then lacks
    // only its last byte.
    EXPECT_TRUE(connect("POST / HTTP/1.1\r\nContent-Length: 2001\r\n\r\n" + QByteArray(2000, 'y')).waitForConnected());
    EXPECT_TRUE(oldest.getsClosed());
    EXPECT_TRUE(hoarder.gets("503"));
    clients.back().send("z");
    EXPECT_TRUE(clients.back().gets("yz>"));

    release.complete({});
    EXPECT_TRUE(waiting.gets("<>"));
}

TEST_F(HttpListenerTest, AHeaderOfManyFieldsCountsForWhatTheyTake) {
    // 5 KB of small fields take many times that once read, and hold it while the body is awaited.
    QByteArray fields;
    // Lines of 7 to 9 bytes, 4390 in all: as plain text they are well within the 10,000 bytes, so
    // the 503 has to come from counting the fields as they are held once read.
    for (int field = 0; field < 500; ++field)
        fields += 'f' + QByteArray::number(field) + ": x\r\n";
    Client& hoarder = connect("POST / HTTP/1.1\r\nContent-Length: 10\r\n" + fields + "\r\n");
    EXPECT_TRUE(hoarder.gets("503"));
    EXPECT_TRUE(connect(ping).gets("<ping>"));
}

TEST_F(HttpListenerTest, NoticesThatAClientHasStoppedSendingAndStillAnswersIt) {
    Client& client = connect(held);
    ASSERT_TRUE(eventually([&] { return heldClient.has_value(); }));
    EXPECT_TRUE(heldClient->isLoopback());
    EXPECT_FALSE(heldClient->hasLeft.stop_requested());

    ::shutdown(int(client.socketDescriptor()), SHUT_WR);
    // Only the sending half is closed: the handler is told through `hasLeft`, while the answer can
    // still travel the other way.
    EXPECT_TRUE(eventually([&] { return heldClient->hasLeft.stop_requested(); }));
    release.complete({});
    EXPECT_TRUE(client.gets("<>"));
    EXPECT_TRUE(client.getsClosed());
}

}

}
