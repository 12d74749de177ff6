/*
 * Drives the Bluetooth set-up sheet and the Bluetooth fix guide as a user would, by clicking
 * buttons and reading the visible text, with fakes for the printer, CUPS, the command-line tools
 * and the system settings. A test prepares the fakes, builds a sheet on the shared `services` and
 * waits on the test clock until a text appears. It then checks what came of it in the queues, the
 * commands run, the installer's log or its state.
 */
#include "ui/guides/BluetoothFixGuideSheet.h"
#include "ui/guides/BluetoothSetupSheet.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QScrollArea>
#include <QScrollBar>

namespace corvane::test {

class BluetoothSheets : public OfflineAppTest {
protected:
    // The printers carry the address with dashes, while queues, claims and failure records use the
    // same digits without.
    static constexpr char mac[] = "00-77-31-0B-00-01";

    bool comesToShow(const QWidget& sheet, const QString& text) {
        return eventually(clock, [&] { return visibleText(sheet).contains(text); });
    }
    /// Shows the guide until it has checked the printer, and answers that it beeped on Identify.
    void confirmIdentify(BluetoothFixGuideSheet& guide, const QString& checked) {
        // An `ASSERT` leaves only this function, so callers wrap it in `ASSERT_NO_FATAL_FAILURE`
        // to stop as well.
        guide.show();
        ASSERT_TRUE(comesToShow(guide, checked));
        click(guide, "Send Identify");
        ASSERT_TRUE(comesToShow(guide, "Did the printer beep?"));
        click(guide, "Yes, it beeped");
    }
    static UnsetPrinter found(const QString& address) {
        return {.model = "7731M", .connectionType = "Bluetooth", .serialNumber = "7731M00001P", .macAddress = address};
    }
};

TEST_F(BluetoothSheets, SetUpSaysWhatIsWrongAndCanBeTriedAgain) {
    BluetoothSetupSheet malformed(services, found("00-77"));
    malformed.show();
    EXPECT_TRUE(comesToShow(malformed, "didn't report a Bluetooth address"));

    // Holds the claim that automatic set-up would take, so the sheet must refuse; once it is
    // released below, the same sheet can go on to pairing.
    ASSERT_TRUE(installer.bluetoothUpkeep.coordinator.claimAuto("0077310B0001"));
    auto& device = bluetooth.classic.addPrinter(mac, false);
    // The printer wants another PIN than 0000, so the pairing fails and the sheet has to ask the
    // user to pair it by hand.
    device.pin = "9999";
    BluetoothSetupSheet sheet(services, found(mac));
    sheet.show();
    EXPECT_TRUE(comesToShow(sheet, "already being set up automatically"));

    installer.bluetoothUpkeep.coordinator.release("0077310B0001");
    click(sheet, "Try Again");
    EXPECT_FALSE(findButton(sheet, "Close"));
    screenshot(sheet, "bluetooth-setup-working");
    EXPECT_TRUE(comesToShow(sheet, "enter PIN 0000 to pair it, then click 'Try Again' below."));
    screenshot(sheet, "bluetooth-setup-failed");
    EXPECT_THAT(cups.names(), IsEmpty());
}

TEST_F(BluetoothSheets, SetUpFinishesWhenItsSheetIsClosedMidway) {
    bluetooth.classic.addPrinter(mac, false);
    // The sheet is a temporary, destroyed at the end of this statement without having been shown.
    // The set-up begins with its construction and must finish without it, so the work can't rest
    // on the sheet's lifetime.
    std::ignore = BluetoothSetupSheet(services, found(mac));
    EXPECT_TRUE(eventually(clock, [&] { return installerLog().contains("Bluetooth setup succeeded"); }));
    EXPECT_EQ(cups.names().size(), 1);
}

TEST_F(BluetoothSheets, TheGuideSaysThatTheQueueResumedOnlyWhenItDid) {
    bluetooth.classic.addPrinter(mac);
    cups.addVendorQueue("Velmora-7731M-BT", "bluetooth://0077310B0001");
    // `cupsenable` fails, so a confirmed beep must not be enough for the guide to claim that
    // printing is ready.
    tools.on("cupsenable", "Forbidden", 1);
    BluetoothFixGuideSheet guide(services, {"7731M", "7731M00001P", mac, "Packing"});
    guide.show();
    ASSERT_TRUE(comesToShow(guide, "Paired with this computer"));

    settle();
    // Scrolled to the end before the answers show: the guide has to scroll on by itself to bring
    // them into view.
    guide.findChild<QScrollArea*>()->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    click(guide, "Send Identify");
    ASSERT_TRUE(comesToShow(guide, "Did the printer beep?"));
    const QWidget* answer = findButton(guide, "No beep");
    // The visible region is clipped by the scroll area, so it equals the button's own rectangle
    // only when the whole button shows.
    EXPECT_TRUE(eventually(clock, [&] { return answer->visibleRegion().boundingRect() == answer->rect(); }))
        << "the answers are below the edge";
    click(guide, "No beep");
    settle();
    screenshot(guide, "fix-guide-no-beep");
    click(guide, "Send Identify again");
    ASSERT_TRUE(comesToShow(guide, "Did the printer beep?"));
    click(guide, "Yes, it beeped");
    ASSERT_TRUE(comesToShow(guide, "could not be resumed"));
    EXPECT_THAT(visibleText(guide), Not(HasText("Bluetooth printing is ready")));
    screenshot(guide, "fix-guide-not-resumed");
    EXPECT_THAT(installerLog(), HasText("queue Velmora-7731M-BT not resumed"));
    click(guide, "Done");
}

TEST_F(BluetoothSheets, TheGuideLeavesAQueueThatCupsStoppedOnAJobToTheUser) {
    bluetooth.classic.addPrinter(mac);
    // A stopped queue that still holds a job: resuming it could print part of the job a second
    // time, so the guide must leave it stopped.
    cups.add({.name = "Velmora-7731M-BT",
              .uri = "bluetooth://0077310B0001",
              .ppd = FakeCups::vendorPPD(),
              .isEnabled = false,
              .jobs = {"Velmora-7731M-BT-3"}});
    BluetoothFixGuideSheet guide(services, {"7731M", "7731M00001P", mac, "Packing"});
    ASSERT_NO_FATAL_FAILURE(confirmIdentify(guide, "Paired with this computer"));
    ASSERT_TRUE(comesToShow(guide, "it holds a job that may have printed in part"));
    EXPECT_FALSE(cups.queue("Velmora-7731M-BT").isEnabled);
    EXPECT_THAT(tools.commandLines("cupsenable"), IsEmpty());
    EXPECT_THAT(installerLog(), HasText("queue Velmora-7731M-BT kept stopped: it holds jobs"));
}

TEST_F(BluetoothSheets, TheGuideFinishedWithoutAQueueResumesNothingAndSaysSo) {
    bluetooth.classic.addPrinter(mac);
    // Set so that the last check can show that finishing the guide clears it, even without a queue
    // to resume.
    installer.state.setBluetoothPrintFailure(BluetoothPrintFailure{.mac = "0077310B0001", .at = clock.now()});
    BluetoothFixGuideSheet guide(services, {"7731M", "7731M00001P", mac, "Packing"});
    ASSERT_NO_FATAL_FAILURE(confirmIdentify(guide, "Bluetooth printer not set up"));
    ASSERT_TRUE(comesToShow(guide, "Bluetooth printing is ready"));

    EXPECT_THAT(visibleText(guide),
                testing::AllOf(HasText("Print as normal and choose Packing."), Not(HasText("resumed"))));
    EXPECT_THAT(tools.commandLines("cupsenable") + tools.commandLines("cupsaccept"), IsEmpty());
    EXPECT_THAT(installerLog(),
                HasText("[BTFix] guide finished for 7731M00001P — Identify confirmed, queue none resumed"));
    EXPECT_EQ(installer.state.bluetoothPrintFailure(), std::nullopt);
}

TEST_F(BluetoothSheets, TheGuideSaysWhenTheDesktopHasNoBluetoothSettingsToOpen) {
    BluetoothFixGuideSheet guide(services, {"7731M", "7731M00001P", mac, "Packing"});
    guide.show();
    // With no program to open them, both pages are tried; next time the first one opens and the
    // second isn't tried, which makes three in all.
    systemSettings.answer = SystemSettings::Opening::noProgram;
    click(guide, "Open Bluetooth Settings");
    settle();
    EXPECT_THAT(systemSettings.pages, ElementsAre("x-apple.systempreferences:com.apple.BluetoothSettings",
                                                  "x-apple.systempreferences:com.apple.preferences.Bluetooth"));
    EXPECT_EQ(visibleText(guide).count(BluetoothSettings::missingProgramText()), 2) << "under the steps 3 and 4";
    screenshot(guide, "fix-guide-no-settings-program");

    systemSettings.answer = SystemSettings::Opening::opened;
    click(guide, "Open Bluetooth Settings");
    settle();
    EXPECT_THAT(visibleText(guide), Not(HasText(BluetoothSettings::missingProgramText())));
    EXPECT_EQ(systemSettings.pages.size(), 3) << "the first page opened";
}

}
