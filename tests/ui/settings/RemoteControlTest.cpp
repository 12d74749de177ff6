/*
 * Plays a remote support session against an open settings window. The tests emit signals on the
 * remote bus, then look at the window's model, at the mirrored state that support sees and at the
 * bytes that reached the scripted printer. A step that names another serial or another queue is
 * ignored, and so is one that comes after the window has closed.
 */
#include "ui/settings/fakes/ToolsWindowTest.h"

namespace corvane::test {

namespace {

using testing::AllOf;
using Tab = MoreSettingsModel::Tab;

class RemoteControlTest : public ToolsWindowTest {
protected:
    void SetUp() override { open(queue); }

    void tool(const QString& action, const QJsonObject& parameters = {}) {
        emit bus.toolAction({.action = action, .queueName = queue.name, .parameters = parameters});
    }
    // Names neither a serial nor a queue, and the open window takes such a step as its own.
    void setting(const QString& action, const QJsonObject& parameters = {}) {
        emit bus.settingsAction({.action = action, .parameters = parameters});
    }

    // Members are built before SetUp runs, so the window opens on a queue and a printer that
    // already exist.
    const InstalledPrinter queue = addUSBQueue(serial);
    ScriptedPrinter& printer = links.bus.plug(serial);
    RemoteBus& bus = services.remoteBus;
};

TEST_F(RemoteControlTest, OnlyStepsForThisPrintersOpenWindowAreTaken) {
    emit bus.toolAction({.action = "power-test-print", .serial = "7731R00002E"});
    // The serial is right but the queue is another one, so a matching serial alone does not let a
    // step in.
    emit bus.toolAction({.action = "power-test-print", .queueName = "Other", .serial = serial});
    emit bus.settingsAction({.action = "refresh-info", .serial = "7731R00002E"});
    emit bus.commandSendCompleted({.serial = "7731R00002E", .response = "theirs"});
    emit bus.switchSettingsTab(3, {});
    EXPECT_EQ(window->model().selectedTab(), Tab::tools);
    EXPECT_FALSE(services.mirrors.openSubsheetsUIState.value());

    emit bus.switchSettingsTab(2, {});
    emit bus.commandSendCompleted({.serial = serial, .command = "FEED", .response = "no"});
    EXPECT_EQ(window->model().selectedTab(), Tab::command);
    EXPECT_EQ(services.mirrors.openCommandTabUIState.value(), (CommandTabUIState{"FEED", "[error] no\n"}));
    emit bus.commandAction({.action = "command:clear"});
    // The value is a number and not text, so FEED stays. The clear before it emptied the result
    // and left the command alone.
    emit bus.commandAction({.action = "command:set-text", .parameters = {{"value", 7}}});
    EXPECT_EQ(services.mirrors.openCommandTabUIState.value(), (CommandTabUIState{.commandText = "FEED"}));

    emit bus.toolAction({.action = "power-test", .serial = serial});
    ASSERT_TRUE(openDialog(*window));
    screenshot(*openDialog(*window), "tools-power-test");
    window->close();
    tool("power-test-print");
    settle();
    // Covers the refused steps at the top as well as the one sent after closing.
    EXPECT_EQ(printer.received(), "");
}

TEST_F(RemoteControlTest, SupportOpensAndClosesEachSheetAndSeesIt) {
    using State = SubsheetsUIState;
    // The member pointer names the flag that support sees for the sheet, so one loop can check
    // them all.
    const std::tuple<const char*, const char*, bool State::*> sheets[] = {
        {"rename", "rename-cancel", &State::renameOpen},
        {"raw-print", "raw-print-cancel", &State::rawPrintOpen},
        {"power-test", "power-test-cancel", &State::powerTestOpen},
        {"leave-review", "review-cancel", &State::reviewOpen},
        {"label-size", "label-size-close", &State::labelSizeOpen},
        {"print-sample-225", "save-alert-dismiss", &State::saveAlertOpen},
        {"power-test-print", "result-alert-dismiss", &State::resultAlertOpen},
        {"wifi-setup", "preflight-dismiss", &State::preflightAlertOpen},
    };
    links.bus.unplug(serial);
    // With an application found for the sample, printing it ends in the save alert. Where there is
    // none the result alert opens instead, as the next test shows.
    qputenv("XDG_DATA_DIRS", file("share").toUtf8());
    writeFile(file("share/applications/browser.desktop"), "[Desktop Entry]\nExec=true %F\n");
    tools.on("xdg-mime query default x-scheme-handler/https", "browser.desktop\n");
    for (const auto& [opening, closing, isOpen] : sheets) {
        tool(opening);
        settle();
        EXPECT_TRUE(openDialog(*window) && subsheets().*isOpen) << opening;
        tool(closing);
        EXPECT_FALSE(openDialog(*window) || subsheets().*isOpen) << closing;
    }
}

TEST_F(RemoteControlTest, SupportIsToldThatTheSampleOpenedOnlyWhereSomethingOpenedIt) {
    tool("print-sample-4x6");
    ASSERT_TRUE(eventually(clock, [&] { return window->model().resultAlert.isOpen(); }));
    EXPECT_FALSE(subsheets().saveAlertOpen) << "nothing here opens PDF files";
}

TEST_F(RemoteControlTest, SupportFillsAndCommitsTheSheets) {
    tool("raw-print");
    // Fills the sheet and sends it. The bare commit and the cancel that follow arrive before the
    // send has settled, and they must neither send the text twice nor close the sheet.
    tool("raw-print-commit", {{"text", "CLS\r\n"}});
    tool("raw-print-commit");
    tool("raw-print-cancel");
    settle();
    EXPECT_EQ(printer.received(), "CLS\r\n");
    EXPECT_TRUE(subsheets().rawPrintOpen);
    tool("raw-print-cancel");

    tool("leave-review");
    // Just the 4 counts: 6 is beyond the last star, "2" is text and 2.5 is not whole. The good
    // value goes first, so a bad one that got through would replace it.
    for (const QJsonValue& stars : {QJsonValue(4), QJsonValue(6), QJsonValue("2"), QJsonValue(2.5)})
        tool("review-pick-stars", {{"stars", stars}});
    EXPECT_EQ(subsheets().reviewStars, 4);
    EXPECT_TRUE(subsheets().reviewOpen);
    tool("review-cancel");

    tool("rename");
    tool("rename-set-text", {{"text", "  "}});
    tool("rename-commit");
    EXPECT_TRUE(subsheets().renameOpen);
    tool("rename-commit", {{"text", " Desk\n"}});
    EXPECT_EQ(result(), "Printer renamed to \"Desk\".");
    settle();
    clock.advance(60s);
}

TEST_F(RemoteControlTest, SupportStagesAndSavesSettings) {
    setting("stage-field", {{"kind", "speed"}, {"value", "3"}});
    setting("open-editor", {{"kind", "speed"}});
    EXPECT_EQ(window->model().selectedTab(), Tab::settings);
    EXPECT_EQ(subsheets().infoEditorValue, "3");
    setting("close-editor");
    setting("discard-section", {{"section", "printSettings"}});
    // The 1 is not text, and then the speed in the same object is not merged either, which leaves
    // nothing to save.
    setting("save-all", {{"edits", R"({"edit.speed": "2", "edit.ribbon": 1})"}});
    EXPECT_THAT(log.text(), HasText("nothing is staged (even after merge)"));

    // The key "other" belongs to no field, so two of the three entries are merged.
    setting("save-all", {{"edits", R"({"edit.reprintAfterError": "OFF", "edit.speed": "4", "other": "x"})"}});
    // Comes while the save is running, so the 6 is refused and must not show up among the bytes
    // sent.
    setting("edit-field", {{"kind", "speed"}, {"value", "6"}});
    setting("edit-field", {{"kind", "colour"}});
    ASSERT_TRUE(eventually(clock, [&] { return subsheets().pendingEdits.isEmpty(); }));
    const QByteArray sent = printer.received();
    EXPECT_THAT(sent.left(sent.indexOf("SET REPRINT OFF")), AllOf(HasText("SPEED 4"), Not(HasText("SPEED 6"))));
    EXPECT_THAT(log.text(), AllOf(HasText("Merged 2 remote edit(s)"), HasText("while printSettings save in flight"),
                                  HasText("edit-field missing / unknown kind")));
}

}

}
