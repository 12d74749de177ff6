#include "services/fakes/ServiceSimTest.h"

#include <QWebSocket>

namespace corvane::test {

namespace {

using Fault = sim::HttpReply::Fault;

class WebClientTest : public ServiceSimTest {
protected:
    WebReply post(WebService to, const QString& path, const QJsonObject& body) {
        return await(maker.web.send({.method = "POST", .url = maker.web.url(to, path), .body = body}));
    }

    const QString probe = "/app/MacAppVersion.php";
    const QUrl probeURL = maker.web.url(WebService::driver, probe);
};

TEST_F(WebClientTest, OnlyAWholeReplyOf200IsASuccess) {
    const std::pair<sim::HttpReply, int> cases[] = {{{.status = 201}, 201},
                                                    {{.status = 401}, 401},
                                                    {{.status = 500, .body = "down"}, 500},
                                                    {{.fault = Fault::drop}, 0},
                                                    {{.body = "half of this", .fault = Fault::cut}, 0}};
    for (const auto& [scripted, status] : cases) {
        service.script(probe, scripted);
        const WebReply reply = await(maker.web.send({.url = probeURL}));
        EXPECT_EQ(reply.status, status) << reply.error;
        EXPECT_FALSE(reply.isOK());
    }
    service.clearScripts();
    EXPECT_TRUE(await(maker.web.send({.url = probeURL})).isOK());
    EXPECT_EQ(await(maker.web.send({.url = probeURL, .maxReplyBytes = 3})).error, "The reply is too large");
}

TEST_F(WebClientTest, ASilentServiceTimesOut) {
    service.script(probe, {.fault = Fault::silence});
    auto reply = maker.web.send({.url = probeURL, .timeout = 5s});
    ASSERT_TRUE(eventually([&] {
        clock.sleepFor(service.requests().isEmpty() ? 0s : 5s);
        return reply.isReady();
    }));
    EXPECT_EQ(await(std::move(reply)).error, "The request timed out");
}

TEST_F(WebClientTest, TheKeyGoesToNoOneElse) {
    const sim::ServiceSim untrusted;
    EXPECT_FALSE(await(maker.web.send({.url = untrusted.driverURL() + probe})).arrived());
    EXPECT_THAT(untrusted.requests(), IsEmpty());
    EXPECT_THAT(await(maker.web.send({.url = QUrl("http://127.0.0.1:9/")})).error, HasText("https://"));

    service.script(probe, {.status = 302, .location = service.supportURL().toUtf8() + "/elsewhere"});
    EXPECT_FALSE(await(maker.web.send({.url = probeURL})).isOK());
    EXPECT_THAT(service.requests("/elsewhere"), IsEmpty());
}

TEST_F(WebClientTest, TheStandInOpensItsSocketOnlyForAConfirmedCode) {
    const QJsonObject code{{"hwid", "H"}, {"code", "0042"}};
    ASSERT_TRUE(post(WebService::driver, "/app/driver/RegisterAccessCode.php", code).isOK());
    EXPECT_EQ(post(WebService::support, "/api/support-code/validate", code).status, 403);
    service.setAccessCodeStatus(service.accessCodes().value(0), "active");
    const auto session = QJsonDocument::fromJson(post(WebService::support, "/api/support-code/validate", code).body);

    QWebSocket socket;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, &QWebSocket::sendTextMessage);
    QUrl url =
        maker.web.url(WebService::support, "/ws/client?token=" + queryValue(session["session_token"].toString()));
    url.setScheme("wss");
    socket.open(url);
    ASSERT_TRUE(eventually([&] { return service.openSocketCount() == 1; }));
    service.sendText("echo");
    EXPECT_TRUE(eventually([&] { return service.frames() == QStringList{"echo"}; }));

    service.expireTokens();
    service.dropSockets();
    ASSERT_TRUE(eventually([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    socket.open(url);
    EXPECT_TRUE(eventually([&] {
        return service.requests("/ws/client").size() == 2 && socket.state() == QAbstractSocket::UnconnectedState;
    }));
}

}

}
