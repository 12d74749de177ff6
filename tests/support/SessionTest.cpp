/*
 * Takes a support session through its life against a simulated service: a code is registered, the
 * agent confirms it, it is validated for a token, and a socket then carries log records and
 * snapshots of the windows. The fixture joins the program's own session state to an agent who
 * reads what arrived. Timed steps such as polling and heartbeats wait for the fake clock, while
 * network traffic is real and has to be awaited with eventually(). The tests also cover refusals,
 * dropped sockets and the ways a session ends.
 */
#include "support/RemoteTroubleshootingState.h"
#include "support/fakes/SupportAgent.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

namespace {

using testing::SizeIs;
using Stream = SupportSession::Stream;
using State = RemoteLogClient::State;

constexpr char validatePath[] = "/api/support-code/validate";

class SessionTest : public OfflineAppTest {
protected:
    // Stops short of the agent's confirmation, so that a test can decide what the service answers
    // next.
    void registerCode() {
        state.beginUse();
        state.setConsents(true, true);
        await(state.generateAccessCode());
        settle();
    }

    void connect() {
        registerCode();
        code = agent.confirmCode();
        // The confirmation is noticed by polling, and five seconds bring the next poll. Once a
        // snapshot has arrived, the socket is known to be streaming.
        clock.advance(5s);
        ASSERT_TRUE(eventually([&] { return !agent.messages("FirmwareUploadUIState").isEmpty(); }));
    }

    SupportAgent agent{configuration};
    RemoteTroubleshootingState& state = services.liveDiagnostics;
    QString code;
};

TEST_F(SessionTest, OneConfirmationOpensOneSocketWithEverySnapshotAndAHeartbeat) {
    connect();
    EXPECT_THAT(code.toStdString(), testing::MatchesRegex("[0-9]{4}"));
    for (const char* module : {"PrinterInventory", "PrintersNeedingSetup"})
        EXPECT_THAT(agent.messages(module), ElementsAre("[]"));
    EXPECT_THAT(agent.messages("AutoApproveState"), ElementsAre(R"({"enabled":false})"));
    EXPECT_THAT(agent.messages("SettingsSheetState"),
                ElementsAre(R"({"allConfig":{},"currentTab":0,"disabled":[],"serial":null})"));

    // Three changes in a row are sent as one snapshot with the last value. With the one sent on
    // connecting, that makes two.
    for (const char* address : {"1", "10", "10.0.0.5"})
        services.mirrors.openPingTabUIState.set(PingTabUIState{address});
    clock.advance(30s);
    ASSERT_TRUE(eventually([&] { return agent.messages("PingTabUIState").size() == 2; }));
    EXPECT_EQ(agent.snapshot("PingTabUIState")["ui"]["pingIP"].toString(), "10.0.0.5");
    EXPECT_TRUE(eventually([&] { return agent.service.frames().contains(R"({"kind":"heartbeat"})"); }));
    EXPECT_THAT(agent.service.requests(validatePath), SizeIs(1));
    EXPECT_THAT(agent.service.requests("/ws/client"), SizeIs(1));
}

TEST_F(SessionTest, NoSecretLeavesInAWindowsSnapshot) {
    connect();
    // Each text hides the same number behind another wording or quoting. In the fifth the password
    // itself contains a quotation mark, which must not end the masking early.
    const char* const texts[] = {
        "Wifi Pin: 918273\r\nSpeed: 4",
        "Wifi Pin Code: 918273\r\nSpeed: 4",
        "AP Password (WPA2): 918273\r\nSpeed: 4",
        "AP Password: *\"918273\r\nSpeed: 4",
        "WIFI CONNECTION \"Depot\",\"a\"\\n918273\"\r\nSpeed: 4",
        "Paired (PIN 918273).\nSpeed: 4",
    };
    for (const char* text : texts) {
        // Counted first, so that the wait below is for the new snapshot and not for one from an
        // earlier round.
        const qsizetype earlier = agent.messages("SubsheetsUIState").size();
        services.mirrors.openSubsheetsUIState.set(SubsheetsUIState{.rawPrintText = text, .resultAlertMessage = text});
        clock.advance(1s);
        ASSERT_TRUE(eventually([&] { return agent.messages("SubsheetsUIState").size() > earlier; }));
        EXPECT_THAT(agent.messages("SubsheetsUIState").last(), Not(HasText("918273"))) << text;
        // Masking must stop at the end of the line and leave the rest readable.
        EXPECT_THAT(agent.snapshot("SubsheetsUIState")["ui"]["rawPrintText"].toString(), HasText("Speed: 4")) << text;
    }
}

TEST_F(SessionTest, HoweverItEndsNothingMoreIsSentOrAllowed) {
    // The user stops sharing, or the service lets the code expire, which the next poll discovers.
    const std::function<void()> endings[] = {
        [&] { state.disconnectSession(); },
        [&] {
            agent.service.setAccessCodeStatus(code, "expired");
            clock.advance(5s);
        },
    };
    for (const auto& end : endings) {
        const qsizetype earlier = agent.service.closeCodes().size();
        connect();
        // The socket has to be open before the session ends, or there would be none to close.
        ASSERT_TRUE(eventually([&] { return agent.service.openSocketCount() == 1; }));
        // Left open on purpose: the end of the session must answer it with a refusal, or whoever
        // waits for it would wait forever.
        auto question = state.consent.ask({});
        state.consent.setAutoApproveCommands(true);
        end();
        Logger::error("Test", "after the end");

        EXPECT_EQ(await(std::move(question)), ConsentAnswer::refused);
        EXPECT_FALSE(state.consent.autoApproveCommands());
        // A saved code would be taken up again by the next beginUse().
        EXPECT_FALSE(defaults.value("VelmoraLiveDiagCode").isValid());
        // Waits for the close before looking for the late record, since its absence would prove
        // nothing while the socket could still deliver. 1000 is the WebSocket code for a normal
        // closure.
        ASSERT_TRUE(eventually([&] { return agent.service.closeCodes().size() > earlier; }));
        EXPECT_EQ(agent.service.closeCodes().last(), 1000);
        EXPECT_THAT(agent.messages(), Not(Contains("after the end")));
    }
}

TEST_F(SessionTest, AConfirmationThatArrivesAfterStopSharingOpensNothing) {
    agent.service.script("/app/driver/AccessCodeStatus.php",
                         sim::HttpReply::json({{"status", "active"}, {"code", "0042"}}));
    // With a saved code, beginUse() takes up that session again and asks for its status instead of
    // registering.
    defaults.setValue("VelmoraLiveDiagCode", "0042");
    state.beginUse();
    EXPECT_EQ(state.session().currentCode, "0042");
    // Comes before settle(), so the status request is on its way and its "active" arrives after
    // the user has stopped. It must not lead to a validation.
    state.disconnectSession();
    settle();

    EXPECT_THAT(agent.service.requests("/app/driver/AccessCodeStatus.php"), SizeIs(1));
    EXPECT_THAT(agent.service.requests("/app/driver/AccessCodeDisconnect.php"), SizeIs(1));
    EXPECT_THAT(agent.service.requests(validatePath), IsEmpty());
}

TEST_F(SessionTest, AFailedRegistrationOrValidationIsNoConnection) {
    // Even a success status other than the expected one counts as a failure. It is scripted for
    // one request, so the second registration below goes through.
    agent.service.script("/app/driver/RegisterAccessCode.php", {.status = 201}, 1);
    registerCode();
    EXPECT_EQ(state.session().lastError, "Couldn't start a connection: HTTP 201. Please try again.");
    EXPECT_EQ(state.session().currentCode, std::nullopt);

    // The reply has a token and a session ID, but "ok" is false, and that decides.
    agent.service.script(
        validatePath,
        sim::HttpReply::json(
            {{"ok", false}, {"session_token", "t"}, {"session_id", 1}, {"ttl_seconds", 1}, {"platform", "Mac"}}));
    registerCode();
    agent.confirmCode();
    // Time for three polls of five seconds, yet there is a single validation: a refusal is final
    // and is not tried again.
    clock.advance(15s);
    EXPECT_EQ(state.session().stream, Stream::refused);
    EXPECT_THAT(state.transcript(), HasText("Couldn't connect to support: "));
    EXPECT_THAT(agent.service.requests(validatePath), SizeIs(1));
    EXPECT_THAT(agent.service.requests("/ws/client"), IsEmpty());
}

TEST_F(SessionTest, AServiceThatKeepsRefusingEndsItAfterFiveRefreshes) {
    connect();
    state.consent.setAutoApproveCommands(true);
    agent.service.script(validatePath, {.status = 403});
    // With the token expired and the socket gone, the client can't simply reconnect and has to ask
    // for a new token, which is refused each time.
    agent.service.expireTokens();
    agent.service.dropSockets();

    ASSERT_TRUE(eventually(clock, [&] { return !state.session().currentCode; }));
    // The one is the successful validation from connect().
    EXPECT_THAT(agent.service.requests(validatePath), SizeIs(1 + RemoteLogClient::tokenRefreshLimit));
    EXPECT_FALSE(state.consent.autoApproveCommands());
    EXPECT_THAT(state.transcript(), HasText("Session ended (server-side)"));
}

TEST_F(SessionTest, ADroppedSocketKeepsTheLatestRecordsAndBadFramesHarmNothing) {
    const AccessCodeClient codes(services.maker.web, platform.hardware);
    ASSERT_TRUE(await(codes.registerCode("0007")).ok);
    const QString token = await(codes.validate(agent.confirmCode())).response.value().sessionToken;
    // A client of the test's own, without the session state around it, so that its state and
    // buffer can be observed directly.
    RemoteLogClient stream(clock, services.maker.web);
    const auto reaches = [&](State wanted) { return eventually([&] { return stream.state() == wanted; }); };
    stream.start(token, 1, {});
    ASSERT_TRUE(reaches(State::streaming));
    ASSERT_TRUE(eventually([&] { return agent.service.openSocketCount() == 1; }));

    // Empty, not an object, a kind that isn't text, a level in capitals, and cut off. The valid
    // frame that follows must still take effect, which shows that the stream has survived them.
    for (const char* frame : {"", "[1]", "{\"kind\":7}", "{\"kind\":\"config\",\"logLevel\":\"WARNING\"}", "{\"kind\""})
        agent.service.sendText(frame);
    agent.service.sendFrame({{"kind", "config"}, {"logLevel", "debug"}});
    ASSERT_TRUE(agent.hears("Server pushed minimumLevel=debug for this session."));

    // A message this large makes the client give up the socket, which starts the outage.
    agent.service.sendText(QString(2'000'000, u'x'));
    ASSERT_TRUE(reaches(State::reconnecting));
    // Writes one record more than the buffer holds, 0 to 500. The oldest is dropped, so 1 to 500
    // arrive.
    for (int record = 0; record <= RemoteLogClient::bufferCap; ++record)
        Logger::info("Outage", QString::number(record));
    // Brings every record into the client's buffer before the clock allows it to reconnect.
    Logger::flush();
    settle();
    clock.advance(1s);
    ASSERT_TRUE(eventually([&] { return agent.messages("Outage").contains("500"); }));
    EXPECT_THAT(agent.messages("Outage"), SizeIs(500));
    EXPECT_EQ(agent.messages("Outage").first(), "1");
}

}

}
