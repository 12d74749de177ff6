/*
 * Runs the whole app against a simulated support agent and a simulated USB printer, to check what
 * a remote session may do and what it gets to see. SetUp brings the main window to rest with a
 * printer installed, and startSharing() then opens a session with the user's consent. From there
 * the agent sends requests, the test answers the questions that appear in the main window, and
 * results are read back from the agent's messages and state snapshots.
 */
#include "app/TessaroApp.h"
#include "printer-sim/LanPort.h"
#include "support/CommandBytes.h"
#include "support/fakes/SupportAgent.h"
#include "ui/widgets/fakes/Screen.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QApplication>

namespace corvane::test {

namespace {

using testing::AllOf;

// Gives the printer a PIN of its own, a value distinctive enough to search for in everything sent
// or logged.
sim::Identity withOwnPIN() {
    sim::Identity identity = sim::Identity::wifi();
    identity.bluetoothMac = "00:77:31:0B:00:01";
    identity.bluetoothPin = "918273";
    return identity;
}

class LiveDiagnosticsTest : public SystemAppTest {
protected:
    // `printer` is a member, so it is plugged in before this runs, and the app installs it by
    // itself. The terms are accepted before the window is told that checking them is finished. The
    // long wait covers that first installation, after which the first queue listed is taken as the
    // printer's.
    void SetUp() override {
        app.emplace(services());
        await(services().maker.appState.checkTerms());
        ASSERT_TRUE(await(services().maker.appState.acceptTerms()).ok);
        app->mainWindow.show();
        app->mainWindow.finishCheckingTerms();
        ASSERT_TRUE(eventually([&] { return isIdleWithAPrinter(); }, 120s));
        queue = installer().state.installedPrinters().first().name;
    }

    // The session ends and the window closes while the app still exists; the app, which was built
    // on services(), goes before the base class takes those down.
    void TearDown() override {
        services().liveDiagnostics.disconnectSession();
        app->mainWindow.close();
        settle();
        app.reset();
        letRebuildsFinish();
        SystemAppTest::TearDown();
    }

    [[nodiscard]] bool isIdleWithAPrinter() const {
        const QAbstractButton* restart = findButton(app->mainWindow, "Restart all printers");
        return restart && restart->isEnabled() && visibleText(app->mainWindow).contains("Online");
    }

    QWidget& startSharing() {
        click(app->mainWindow, "Support");
        click(app->mainWindow, "Start Live Diagnostics");
        const QWidgetList windows = QApplication::topLevelWidgets();
        QWidget& window = **std::ranges::find(windows, "Share Live Diagnostics", &QWidget::windowTitle);
        screenshot(window, "live-diagnostics-off");
        click(window, "Share what this app is doing right now (helps support see the same thing you're seeing)");
        // One consent is not enough: with only the first box ticked the button stays disabled, and
        // it is clicked only after the second.
        EXPECT_FALSE(findButton(window, "Start Live Diagnostics")->isEnabled());
        click(window, "Let support try printer settings and tests on your printer (you'll be asked to approve each one "
                      "before it runs)");
        click(window, "Start Live Diagnostics");
        const QString code = agent.confirmCode();
        EXPECT_TRUE(eventually([&] { return agent.snapshot("PrinterInventory")[0]["name"] == queue; }));
        // The code that the agent confirmed must also be the one on the user's screen, which ties
        // both ends to the same session.
        EXPECT_THAT(visibleText(window), AllOf(HasText(code), HasText("Connected to support — Simulated Agent")));
        return window;
    }

    // Questions open in the main window, not in the sharing window. One still open would satisfy
    // this at once, so each is answered before the next request.
    [[nodiscard]] bool isAsked() const {
        return eventually([&] { return openDialog(app->mainWindow) != nullptr; });
    }

    // A member that is not there yet reads as empty text, so the wait simply goes on until the app
    // has sent it.
    [[nodiscard]] bool mirrors(const QString& module, const QString& member, const QString& text) const {
        return eventually([&] { return agent.snapshot(module)["ui"][member].toString().contains(text); }, 120s);
    }

    SupportAgent agent{configuration};
    sim::UsbPrinter printer{withOwnPIN()};
    std::optional<TessaroApp> app;
    QString queue;
};

// Goes through refusal, approval and automatic approval in one session, then searches all that
// left the app for the printer's secrets.
TEST_F(LiveDiagnosticsTest, SupportGetsOnlyWhatTheUserAllowsAndNoSecrets) {
    QWidget& window = startSharing();
    MainWindow& main = app->mainWindow;

    agent.sendCommand("SELFTEST\r\n");
    ASSERT_TRUE(isAsked());
    screenshot(*openDialog(main), "live-diagnostics-command");
    click(main, "Cancel");
    ASSERT_TRUE(agent.hears("User CANCELED the remote command."));

    agent.ask("tool:delete", {{"queueName", queue}});
    ASSERT_TRUE(isAsked());
    screenshot(*openDialog(main), "live-diagnostics-permission");
    click(main, "Deny");
    ASSERT_TRUE(agent.hears("Customer denied 'tool:delete'"));
    EXPECT_THAT(host.run({"lpstat", "-v", queue}), Succeeded());

    agent.sendCommand("ALLCONFIG\r\n");
    ASSERT_TRUE(isAsked());
    click(main, "Auto-allow further commands during this support session");
    click(main, "Allow & Send");
    ASSERT_TRUE(agent.hears("RESPONSE OK  hex: "));
    EXPECT_THAT(agent.messages("RemotePrinterCmd").join(u'\n'), HasText(R"(Wifi Pin: ********\r\n)"));
    screenshot(window, "live-diagnostics-connected");
    // Takes back the automatic approval given above; the deletion further down must be asked about
    // again.
    click(window, "Ask me again");

    agent.ask("open-settings", {{"queueName", queue}});
    // Waits until the sheet has read the printer's configuration, so that the search for secrets
    // below covers this snapshot too.
    ASSERT_TRUE(eventually([&] { return !agent.snapshot("SettingsSheetState")["allConfig"].toObject().isEmpty(); }));
    agent.ask("close-settings");
    agent.ask("tool:delete", {{"queueName", queue}});
    ASSERT_TRUE(isAsked());
    click(main, "Approve");
    ASSERT_TRUE(agent.hears("✓ Delete → " + queue));

    click(window, "Stop Sharing");
    EXPECT_TRUE(eventually([&] { return agent.service.openSocketCount() == 0; }));
    // Nothing has cleared the printer's record since the start, so this proves that the canceled
    // command never reached it.
    EXPECT_FALSE(printer.received().contains("SELFTEST"));
    for (const QByteArray secret : {"918273", "access-point-key"}) {
        // First makes sure that the printer really gives out this secret; otherwise its absence
        // elsewhere would prove nothing. The search covers the hex form as well, because responses
        // are also passed on as hex.
        ASSERT_TRUE(printer.exchange("ALLCONFIG\r\n").contains(secret));
        for (const QString& place : {agent.service.frames().join(u'\n'), logText(Logger::fileName)})
            EXPECT_FALSE(place.contains(secret) || place.contains(CommandBytes::fullHex(secret))) << secret.data();
    }
}

TEST_F(LiveDiagnosticsTest, SupportSavesASettingAndSetsUpWiFiInTheUsersWindows) {
    const sim::LanPort wifi(printer, "10.77.0.5", {.awaitsWifiSetup = true});
    startSharing();

    agent.ask("open-settings", {{"serial", printer.serial()}});
    ASSERT_TRUE(eventually([&] { return !agent.snapshot("SettingsSheetState")["allConfig"].toObject().isEmpty(); }));
    agent.ask("settings:stage-field", {{"kind", "speed"}, {"value", "3"}});
    // The edit must show as pending before the save is requested, or the save might find nothing
    // to write.
    ASSERT_TRUE(
        eventually([&] { return agent.snapshot("SubsheetsUIState")["ui"]["pendingEdits"]["edit.speed"] == "3"; }));
    agent.ask("settings:save-all");
    ASSERT_TRUE(mirrors("SubsheetsUIState", "saveAlertMessage", "Saved 1 change(s) to the printer."));
    // Checked on the printer itself, since the alert tells only what the app believes.
    EXPECT_EQ(printer.state().settings.speed, 3);
    agent.ask("tool:save-alert-dismiss", {{"queueName", queue}});

    agent.ask("tool:wifi-setup", {{"queueName", queue}});
    ASSERT_TRUE(eventually([&] { return agent.snapshot("ReconnectSheetState")["info"]["connection"] == "WiFi"; }));
    agent.ask("reconnect:wifi-manual-connect", {{"ssid", "Warehouse"}, {"password", "parcels-all-day"}});
    EXPECT_TRUE(mirrors("ReconnectSheetUIState", "resultMessage", "Printer reconnected at 10.77.0.5"));
    // Support supplied the password in its own request, yet no recorded frame may repeat it.
    EXPECT_THAT(agent.service.frames().join(u'\n'), Not(HasText("parcels-all-day")));
}

}

}
