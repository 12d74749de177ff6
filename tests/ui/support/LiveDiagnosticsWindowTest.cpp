/*
 * Follows a live support session from the user's side, with a scripted support agent at the other
 * end. A session starts with two ticks and a click, receives a code, and moves on when the agent
 * confirms it and the test's clock is advanced; the window's text is checked at each stage. The
 * tests also cover the failures, a computer with no support service, and the approval questions,
 * which appear over the main window when the support window is closed.
 */
#include "support/RemoteTroubleshootingState.h"
#include "support/fakes/SupportAgent.h"
#include "ui/support/ConsentPresenter.h"
#include "ui/support/RemoteTroubleshootingSheet.h"
#include "ui/widgets/VelmoraTheme.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>

namespace corvane::test {

namespace {

using testing::AllOf;

// These are the full labels of the two consent boxes, which click() and findButton() look up by
// text, so they have to match the window's wording.
constexpr char shareLogs[] = "Share what this app is doing right now (helps support see the same thing you're seeing)";
constexpr char allowCommands[] =
    "Let support try printer settings and tests on your printer (you'll be asked to approve each one before it runs)";

/// On both palettes, for a person to look at.
void photograph(QWidget& window, const QString& state) {
    // The scheme is installed for the whole application and not just this window; the light one is
    // in force afterwards.
    for (const auto scheme : {VelmoraTheme::Scheme::dark, VelmoraTheme::Scheme::light}) {
        VelmoraTheme::install(scheme);
        screenshot(window, "support-" + state + (scheme == VelmoraTheme::Scheme::dark ? "-dark" : "-light"));
    }
}

class LiveDiagnosticsWindowTest : public OfflineAppTest {
protected:
    void SetUp() override { window.show(); }

    // Returns without settling, so a test can still see the state between the click and the
    // service's reply. Both boxes are ticked each time because stopping a session clears them.
    void start() {
        click(window, shareLogs);
        click(window, allowCommands);
        click(window, "Start Live Diagnostics");
    }

    // The pill must be a whole line of the window, while the text may be part of one. Otherwise
    // the log's "── Connected ──" would pass for the pill "Connected".
    void expectShown(const QString& pill, const QString& text) {
        EXPECT_THAT(visibleText(window).split(u'\n'), Contains(pill));
        EXPECT_THAT(visibleText(window), HasText(text));
        photograph(window, pill.toLower().replace(u' ', u'-'));
    }

    // The order matters: members are built from top to bottom, so the agent has set up the
    // configuration before the window reads whether support is available.
    SupportAgent agent{configuration};
    RemoteTroubleshootingState& state = services.liveDiagnostics;
    RemoteTroubleshootingSheet window{state};
};

TEST_F(LiveDiagnosticsWindowTest, FollowsASessionFromTheConsentsToStopSharing) {
    EXPECT_THAT(visibleText(window), HasText("Nothing is shared until you tick both boxes below."));
    start();
    // Checked before settle(), while the registration is still under way: neither a second start
    // nor a change of consent is possible then.
    EXPECT_FALSE(findButton(window, "Starting…")->isEnabled());
    EXPECT_FALSE(findButton(window, shareLogs)->isEnabled());
    settle();
    expectShown("Waiting for support", "Waiting for support to confirm the code");

    click(window, "Copy");
    // The call does two things: it returns the code to compare with the clipboard, and confirms it
    // on the agent's side. The clock's five seconds then let the app notice the confirmation.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), agent.confirmCode());
    clock.advance(5s);
    state.consent.setAutoApproveCommands(true);
    Logger::warn("Test", "out of labels");
    ASSERT_TRUE(eventually([&] { return visibleText(window).contains("WARN   [Test]  out of labels"); }));
    expectShown("Connected", "Auto-approve is ON for this session");
    // Clear removes the logged messages but leaves a line that tells the session's state.
    click(window, "Clear");
    EXPECT_THAT(visibleText(window), AllOf(HasText("── Connected ──"), Not(HasText("out of labels"))));

    click(window, "Stop Sharing");
    // Stopping takes the consent back with it: the box is unticked, and the auto-approval set
    // above is no longer offered for withdrawal.
    expectShown("Off", "Tick both boxes above");
    EXPECT_FALSE(findButton(window, "Ask me again"));
    EXPECT_FALSE(findButton(window, shareLogs)->isChecked());
    EXPECT_FALSE(findButton(window, "Stop Sharing")->isEnabled());
}

TEST_F(LiveDiagnosticsWindowTest, SaysWhyNothingIsBeingShared) {
    // This refusal stays in force for the whole test, which is why even a code with the status
    // "active" ends in "Not connected".
    agent.service.script("/api/support-code/validate", {.status = 403});
    const struct {
        const char *status, *pill, *text;
    } cases[] = {
        {"active", "Not connected", "Couldn't connect to support: HTTP 403"},
        {"ended", "Ended", "Sharing has stopped. Tick both boxes again"},
        {"expired", "Timed out", "This code timed out"},
        {"unknown", "Not found", "We couldn't find this code"},
    };
    for (const auto& [status, pill, text] : cases) {
        start();
        settle();
        // The code exists only once the session has started, so its status is set after settle(),
        // and the clock then brings on the next check.
        agent.service.setAccessCodeStatus(state.session().currentCode.value(), status);
        clock.advance(5s);
        expectShown(pill, text);
        // Returns the window to its starting state, so that start() ticks the boxes afresh in the
        // next case instead of unticking them.
        click(window, "Stop Sharing");
        settle();
    }

    agent.service.script("/app/driver/RegisterAccessCode.php", {.status = 500});
    start();
    settle();
    EXPECT_THAT(visibleText(window), HasText("Couldn't start a connection: HTTP 500."));
    // A failed registration leaves no session behind, and the user can try again at once.
    EXPECT_TRUE(findButton(window, "Start Live Diagnostics")->isEnabled());
    photograph(window, "failed");
}

using UnconfiguredSupportTest = OfflineAppTest;

// The fixture has no SupportAgent, so nothing has configured a support service.
TEST_F(UnconfiguredSupportTest, TheWindowSaysSoAndTakesNoConsent) {
    RemoteTroubleshootingSheet window(services.liveDiagnostics);
    window.show();
    // Nothing may tell the user to tick boxes that cannot be ticked.
    EXPECT_THAT(visibleText(window), AllOf(HasText("none is configured on this computer"), Not(HasText("Tick both")),
                                           Not(HasText("until you tick both")),
                                           HasText("nothing can be shared and the boxes below cannot be ticked")));
    EXPECT_THAT(visibleText(window).split(u'\n'), Contains("Not available"));
    EXPECT_FALSE(findButton(window, shareLogs)->isEnabled());
    photograph(window, "unavailable");

    // Close and Escape must each work here, so the window is shown again between the two.
    click(window, "Close");
    EXPECT_FALSE(window.isVisible());
    window.show();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(LiveDiagnosticsWindowTest, QuestionsComeOneAtATimeWithTheWindowClosedAndNoKeyApproves) {
    const InstalledPrinter queue = addUSBQueue("7731R00001E");
    const ScriptedPrinter& printer = links.bus.plug("7731R00001E");
    QWidget main;
    // Puts the questions over the main window, so they still reach the user after the support
    // window is closed below.
    const ConsentPresenter presenter(state.consent, &main);
    main.show();
    start();
    settle();
    agent.confirmCode();
    clock.advance(5s);
    // The agent's frames travel over this socket, so it has to be open before the first is sent.
    ASSERT_TRUE(eventually([&] { return agent.service.openSocketCount() == 1; }));
    window.close();

    // The frame claims that consent can be skipped; the first question below shows that the user
    // is asked all the same.
    agent.service.sendFrame({{"kind", "printer_cmd"}, {"data", QString(100, u'W')}, {"skipConsent", true}});
    agent.ask("tool:factory-reset", {{"queueName", queue.name}});
    agent.ask("tool:delete", {{"queueName", queue.name}});
    // Waiting for the last request to be acknowledged makes sure that all three are in before the
    // first question is examined.
    ASSERT_TRUE(agent.hears("Received remote UI action 'tool:delete'."));

    const struct {
        const char *name, *text;
        Qt::Key key;
        const char* answer;
    } questions[] = {
        {"command", "Bytes: 100", Qt::Key_Return, "User CANCELED"},
        {"reset", "Factory-reset this printer", Qt::Key_Escape, "Customer denied 'tool:factory-reset'"},
    };
    // Return, which often accepts a dialog, cancels here, and Escape denies. Each answer brings up
    // the next question in the order the requests were sent.
    for (const auto& [name, text, key, answer] : questions) {
        ASSERT_THAT(visibleText(main), HasText(text));
        photograph(*openDialog(main), QString("prompt-") + name);
        // A label narrower than its smallest useful width would lose part of the text that the
        // user has to judge.
        for (const QLabel* label : openDialog(main)->findChildren<QLabel*>())
            EXPECT_LE(label->minimumSizeHint().width(), label->width()) << "cut off: " << label->text();
        QTest::keyClick(openDialog(main), key);
        EXPECT_TRUE(agent.hears(answer));
    }

    EXPECT_THAT(visibleText(main), HasText("Delete this printer's CUPS queue."));
    // Ending the session withdraws the question still open, without an answer from the user.
    state.disconnectSession();
    settle();
    EXPECT_FALSE(openDialog(main));
    // After a refused command, a refused reset and a withdrawn deletion, not one byte has reached
    // the printer.
    EXPECT_EQ(printer.received(), QByteArray());
}

}

}
