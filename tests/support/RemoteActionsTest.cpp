/*
 * Drives the two handlers for remote requests, one for named actions and one for raw printer
 * commands, and checks what reaches the printers, the windows and the log. A request may first
 * open a question in the shared consent object. Once that is answered or approved in advance, it
 * ends as bytes on a scripted printer or as a signal on the remote bus. Two printers are plugged
 * in throughout, so that a command sent to the wrong one shows up. Further tests cover the
 * decoding of command bytes, the list of disabled tools and the masking of secrets.
 */
#include "support/CommandBytes.h"
#include "support/RemoteTroubleshootingState.h"
#include "support/SnapshotFormats.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

namespace corvane::test {

namespace {

using testing::AllOf;
using Route = RemoteAction::Route;

constexpr char first[] = "7731R00001E";
constexpr char second[] = "7731R00002E";

class RemoteActionsTest : public OfflineAppTest {
protected:
    void ask(const QString& action, const QJsonObject& params) {
        actions.handle({{"requestId", "r1"}, {"action", action}, {"params", params}});
        rest();
    }
    void answer(ConsentAnswer answer) {
        consent.answer(answer);
        rest();
    }
    // Lets pending work run and then moves the fake clock on by a minute. Tests that must act
    // while a request is still under way call a handler directly and put this off.
    void rest() {
        settle();
        clock.advance(1min);
    }
    // Gives an empty text when no question is open, so that a text check fails with a readable
    // message.
    [[nodiscard]] QString question() const { return consent.openQuestion().value_or(ConsentRequest()).message; }

    const SupportServices support{runtime(),       services.maker.web,      platform.hardware,
                                  installer,       services.printerManager, services.remoteBus,
                                  services.mirrors};
    // Both handlers hold this one consent, so an approval or an ended session counts for both. It
    // and `support` must be declared before them, as they are constructed from the two.
    RemoteConsent consent;
    const RemoteUIActionHandler actions{support, consent};
    const RemotePrinterCommandHandler commands{support, consent};

    const InstalledPrinter queueA = addUSBQueue(first);
    const InstalledPrinter queueB = addUSBQueue(second);
    ScriptedPrinter& printerA = links.bus.plug(first);
    ScriptedPrinter& printerB = links.bus.plug(second);
};

TEST_F(RemoteActionsTest, EachPrinterActionSendsItsBytesToThatPrinterAlone) {
    const std::pair<const char*, QByteArray> cases[] = {
        {"tool:calibrate", "AUTODETECT\r\n"},
        {"tool:calibrate-gap", "GAPDETECT\r\n"},
        {"tool:calibrate-bline", "BLINEDETECT\r\n"},
        {"tool:calibrate-6inch", "GAPDETECT 1200, 28\r\n"},
        {"tool:print-config", "SELFTEST\r\n"},
        {"tool:identify", identifyPrinterSequence().toUtf8()},
        {"tool:restart", restartCommand()},
        {"tool:factory-reset", "INITIALPRINTER\r\n"},
        {"command-send", "FEED 8"},
    };
    // Without this, an action that needs consent would wait for an answer that nobody gives here.
    consent.setAutoApproveCommands(true);
    for (const auto& [action, bytes] : cases) {
        // The data goes along with every action. As "FEED 8" is counted once after the last case,
        // the tool actions before it can't have sent it.
        ask(action, {{"queueName", queueB.name}, {"data", "FEED 8"}});
        EXPECT_EQ(printerB.received().count(bytes), 1) << action;
    }
    EXPECT_EQ(printerA.received(), "");

    ask("restart-all", {});
    EXPECT_EQ(printerA.received().count(restartCommand()), 1);
    // The second one: this printer was already restarted by "tool:restart" in the loop.
    EXPECT_EQ(printerB.received().count(restartCommand()), 2);
}

TEST_F(RemoteActionsTest, EveryOtherActionReachesItsWindowOrSaysWhyNot) {
    QStringList heard;
    const RemoteBus* bus = &services.remoteBus;
    // The context object of the connections. It is declared after `heard` and so destroyed first,
    // which cuts the connections while the list still exists.
    const QObject listener;
    const auto hear = [&](auto signal, const QString& action) {
        QObject::connect(bus, signal, &listener, [&heard, action] { heard.append(action); });
    };
    const auto hearSteps = [&](auto signal, const QString& family) {
        QObject::connect(bus, signal, &listener,
                         [&heard, family](const RemoteStep& step) { heard.append(family + step.action); });
    };
    hear(&RemoteBus::openSettings, "open-settings");
    hear(&RemoteBus::closeSettings, "close-settings");
    hear(&RemoteBus::openSetup, "unset-setup");
    hear(&RemoteBus::closeReconnect, "close-reconnect-sheet");
    hear(&RemoteBus::switchSettingsTab, "settings:switch-tab");
    hearSteps(&RemoteBus::commandAction, {});
    hearSteps(&RemoteBus::toolAction, "tool:");
    hearSteps(&RemoteBus::reconnectAction, "reconnect:");
    hearSteps(&RemoteBus::settingsAction, "settings:");

    // At this point no window is open and no command is approved, the serial is a number instead
    // of text, and one name differs in its capitals. Each of the seven must leave one log line and
    // no signal.
    for (const char* action : {"open-settings", "unset-setup", "tool:rename", "settings:save-all", "command:clear",
                               "reconnect:wifi-scan", "Tool:Rename"})
        ask(action, {{"serial", 7}});
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(log.text().count("— ignored."), 7);

    consent.setAutoApproveCommands(true);
    // Actions for the settings window and the reconnect sheet need one that is open, so both are
    // mirrored as open here.
    services.mirrors.openSettingsSerial.set(queueA.name);
    services.mirrors.openReconnectInfo.set(ReconnectSheetInfo());
    // Must not be heard: `asked` is still empty below, so a signal from this request would make
    // the two lists differ. In the loop the tab is the text "2", which is accepted.
    ask("settings:switch-tab", {{"tab", 3}});
    QStringList asked;
    // Walks the program's own table, so a new action is covered without a change here, provided it
    // is also connected above. The comparison relies on the order of the enumerators: routes
    // before `openSettings` are skipped.
    for (const RemoteAction& action : remoteActions()) {
        if (action.route >= Route::openSettings) {
            asked.append(action.name);
            ask(action.name, {{"serial", first}, {"tab", "2"}, {"text", "CLS"}, {"password", "hunter22"}});
        }
    }
    EXPECT_EQ(heard, asked);
    EXPECT_THAT(log.text(), Not(HasText("hunter22")));
}

TEST_F(RemoteActionsTest, ThePrinterThatTheUserIsAskedAboutIsTheOneThatIsReset) {
    // The two parameters contradict each other, and the queue wins over the serial. The question
    // shows the last six characters, so 7731R00002E becomes 00002E, and the reset must go to that
    // same printer.
    ask("tool:factory-reset", {{"serial", first}, {"queueName", queueB.name}});
    EXPECT_THAT(question(), HasText("(printer 00002E)"));
    answer(ConsentAnswer::refused);
    EXPECT_EQ(printerB.received(), "");

    ask("tool:factory-reset", {{"serial", first}, {"queueName", queueB.name}});
    answer(ConsentAnswer::approved);
    EXPECT_TRUE(printerB.received().contains("INITIALPRINTER"));
    EXPECT_EQ(printerA.received(), "");
}

TEST_F(RemoteActionsTest, ARawPrintIsAskedForAndIsWhatWasAllowed) {
    QStringList printed;
    const QObject listener;
    QObject::connect(&services.remoteBus, &RemoteBus::toolAction, &listener,
                     [&](const RemoteStep& step) { printed.append(step.parameters["text"].toString()); });
    services.mirrors.openSubsheetsUIState.set(SubsheetsUIState{.rawPrintText = "SELFTEST"});
    ask("tool:raw-print-commit", {{"serial", first}});
    EXPECT_THAT(question(), HasText("Command / Data : SELFTEST"));
    EXPECT_THAT(printed, IsEmpty());

    // The text in the window changes while the question is open. What is printed must be the text
    // the user was shown, so it has to be fixed when the question is asked.
    services.mirrors.openSubsheetsUIState.set(SubsheetsUIState{.rawPrintText = "INITIALPRINTER"});
    answer(ConsentAnswer::approved);
    EXPECT_THAT(printed, ElementsAre("SELFTEST"));
}

TEST_F(RemoteActionsTest, NoCommandRunsWithoutAConsentOfThisSessionOrOnAGuessedPrinter) {
    // The request's own "skipConsent" has no effect: a question opens all the same.
    commands.handle({{"data", "CLS"}, {"skipConsent", true}});
    EXPECT_THAT(question(), HasText(first));
    consent.answer(ConsentAnswer::approvedFromNowOn);
    // Ends the session after the approval but before rest() lets the waiting command go on.
    // Neither the command nor the lasting approval may survive that.
    consent.endSession();
    rest();
    EXPECT_FALSE(consent.autoApproveCommands());

    consent.setAutoApproveCommands(true);
    // No printer has this serial, and the command must not fall back to one of the two that are
    // there.
    commands.handle({{"data", "WIFI CONNECTION \"Dock\", \"hunter22\"\r\n"}, {"targetSerial", "7731R99999E"}});
    // "0D0" has an odd number of digits. "0D0A" would be valid, but its format is written in
    // capitals, and nothing is sent for it either.
    commands.handle({{"data", "0D0"}, {"format", "hex"}});
    commands.handle({{"data", "0D0A"}, {"format", "HEX"}});
    rest();
    EXPECT_EQ(printerA.received() + printerB.received(), "");
    // The password must be missing from the log both as text and as hex digits.
    EXPECT_THAT(log.text(), AllOf(HasText("Nothing was sent."), HasText("Couldn't parse hex"), Not(HasText("hunter22")),
                                  Not(HasText(CommandBytes::fullHex("hunter22")))));
}

TEST_F(RemoteActionsTest, ACommandForAnUnknownQueueGoesToItsSerialOrNowhere) {
    consent.setAutoApproveCommands(true);
    // Without a serial there is nothing to fall back on, so this one is dropped. The next finds
    // the second printer by its serial.
    ask("command-send", {{"queueName", "Gone"}, {"data", "FEED 1"}});
    ask("command-send", {{"queueName", "Gone"}, {"serial", second}, {"data", "FEED 2"}});
    EXPECT_EQ(printerA.received(), "");
    EXPECT_FALSE(printerB.received().contains("FEED 1"));
    EXPECT_TRUE(printerB.received().contains("FEED 2"));
}

TEST_F(RemoteActionsTest, AnActionThatOutlastsItsSessionAnswersNobody) {
    actions.handle({{"action", "tool:calibrate"}, {"params", QJsonObject{{"serial", first}}}});
    // The action has been taken in but has not finished, so its result arrives when the session is
    // over and must not be logged.
    consent.endSession();
    rest();
    EXPECT_THAT(log.text(), Not(HasText("AUTODETECT →")));
}

TEST(CommandBytesTest, DecodesLenientlyAndShowsEveryByte) {
    using namespace CommandBytes;
    // Prefixes, commas, colons and line breaks are skipped, which leaves 1B 21 3F. For Base64,
    // line breaks are skipped too, but missing padding is an error.
    EXPECT_EQ(decodeHex("0x1B, 0X21:\n3f"), "\x1b!?");
    EXPECT_EQ(decodeHex("zz"), std::nullopt);
    EXPECT_EQ(decodeBase64("Q0xT\r\nDQo="), "CLS\r\n");
    EXPECT_EQ(decodeBase64("Q0x"), std::nullopt);
    EXPECT_EQ(asText("\xff"), std::nullopt);
    // The length is given because the text contains a zero byte, at which a plain literal would
    // end.
    EXPECT_EQ(escapedTextForLogging(QByteArray("a\0\"\\\r\x1b", 6)), R"(a\0\"\\\r\x1B)");
    // The preview stops after 80 characters: the line break, shown as a dot, and 79 of the 99
    // letters.
    EXPECT_EQ(textPreview("\n" + QByteArray(99, 'x')), "·" + QString(79, u'x') + " …");
}

TEST(SnapshotFormatsTest, DisablesWhatThePrinterCannotDoAndMasksSecrets) {
    InstalledPrinter printer{.connectionType = "USB", .serialNumber = "7731W00001W"};
    EXPECT_THAT(disabledTools(printer, {}, false), ElementsAre(2, 3, 6, 7, 9, 10, 11, 12, 14, 15));
    printer.status = PrinterConnectionStatus::online;
    // The order is part of the result, as ElementsAre compares position by position: 13 comes
    // after 15.
    EXPECT_THAT(disabledTools(printer, {}, true), ElementsAre(14, 15, 13));

    const QMap<QString, QString> masked{
        {"BluetoothPIN", "****"}, {"Pinch", "7"}, {"RawResponse", "Wifi Pin: ********"}};
    // "Pinch" begins like a PIN but is kept, and the empty "Gap" is dropped. Within a raw response
    // just the secret is masked, not its label.
    EXPECT_EQ(redactSecrets({{"BluetoothPIN", "4711"}, {"Pinch", "7"}, {"Gap", ""}, {"RawResponse", "Wifi Pin: key"}}),
              masked);
}

}

}
