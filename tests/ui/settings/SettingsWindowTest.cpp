/*
 * Tests the settings window as a whole: which report it shows and when it asks the printer, how
 * staged edits are saved, and what it clears for support on closing. A report comes from the
 * scripted printer, the registry or AllConfigCache, and the tests tell the sources apart by the
 * speed shown. Tests advance the fixture's clock to get through the cooldown, the age of a report
 * and the timed explanation. Opening waits until the window has finished its first read, so a test
 * can check the text straight away.
 */
#include "ui/settings/fakes/SettingsWindow.h"

#include "core/Compose.h"
#include "share/AllConfigCache.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTest>

namespace corvane::test {

namespace {

using testing::AllOf;
using testing::AnyOf;
using enum EditFieldKind;
using enum InfoSectionID;

constexpr char serial[] = "7731R00001E";
constexpr char address[] = "10.0.0.5";

// The speed is the one value that varies, so the number on show tells which report it came from.
// Both PINs are there for the masking test.
QByteArray report(int speed) {
    return compose("Version: 1.0\r\nSpeed: {}\r\nDensity: 7\r\nWifi: YES\r\nWifi Pin: hunter22\r\n"
                   "Bluetooth: NO\r\nBluetooth Pin: 4711\r\nSensor Mode: GAP\r\nCode Page: 850\r\n",
                   speed)
        .toUtf8();
}

class SettingsWindowTest : public OfflineAppTest {
protected:
    // The new window is built before the assignment destroys the old one. A reference obtained
    // from model() or edits() must not be kept across a second call.
    void open(const InstalledPrinter& printer) {
        window = openSettings(services, printer);
        rest();
    }
    // ASSERT_TRUE returns from this method alone when it fails, so the calling test goes on with
    // its next line.
    void rest() {
        ASSERT_TRUE(eventually(clock, [&] { return !model().configuration->refreshStatus().isRefreshing; }));
        settle();
    }
    [[nodiscard]] MoreSettingsModel& model() const { return window->model(); }
    [[nodiscard]] StagedEdits& edits() const { return *model().edits; }
    [[nodiscard]] QString shown() const { return visibleText(*window); }

    MirroredStates& mirrors = services.mirrors;
    // Destroyed ahead of the base class, which owns the services that the window uses.
    std::unique_ptr<MoreSettingsSheet> window;
};

TEST_F(SettingsWindowTest, ANetworkPrinterIsOnlyAskedOnRequestAndThenLeftAlone) {
    ScriptedPrinter& printer = links.network.addPrinter(address, serial);
    printer.on("ALLCONFIG", report(3));
    const InstalledPrinter queue = addNetworkQueue(serial, address);
    // The registry has 2 where the printer would answer 3, so a 2 on show means that opening the
    // window asked nobody.
    registry.applyAllConfig(serial, {{"Speed", "2"}});
    open(queue);
    EXPECT_THAT(shown(), AllOf(HasText("Cached"), HasText("2 Inch / second"), HasText("http://10.0.0.5")));
    EXPECT_EQ(printer.received(), "");

    click(*window, "Refresh");
    rest();
    EXPECT_THAT(shown(), AllOf(HasText("Updated just now"), HasText("3 Inch / second"), HasText("Next refresh in")));
    EXPECT_FALSE(findButton(*window, "Refresh")->isEnabled());
    screenshot(*window, "settings-cooldown");
    clock.advance(12s);
    EXPECT_THAT(shown(), AllOf(HasText("Updated 12s ago"), Not(HasText("Next refresh"))));
    EXPECT_TRUE(findButton(*window, "Refresh")->isEnabled());

    // For a minute the report just read is shown, and after that the stored one.
    EXPECT_THAT(AllConfigCache(runtime()).load(serial).value().text, HasText("Speed: 3"));
    AllConfigCache(runtime()).store(serial, report(5));
    open(queue);
    EXPECT_THAT(shown(), HasText("3 Inch / second"));
    // 12 s and 48 s make up the full minute since the read, so the stored 5 now takes over from
    // the 3.
    clock.advance(48s);
    open(queue);
    EXPECT_THAT(shown(), HasText("5 Inch / second"));
    // Three openings and one Refresh have asked the printer once.
    EXPECT_EQ(printer.received().count("\nALLCONFIG"), 1);
}

TEST_F(SettingsWindowTest, OnePrintersValuesNeverShowInAnothersWindow) {
    ScriptedPrinter& other = links.bus.plug("7731R00002E");
    other.on("ALLCONFIG", report(6));
    open(addUSBQueue("7731R00002E"));
    ASSERT_THAT(shown(), HasText("6 Inch / second"));
    // Kept for comparison: the next window must not turn to this printer because its own is
    // missing.
    const QByteArray received = other.received();

    open(addUSBQueue(serial)); // It is not plugged in.
    EXPECT_THAT(shown(), AllOf(HasText("Cached"), Not(HasText("Inch / second"))));
    EXPECT_EQ(other.received(), received);

    // Its report says 7, but it comes from a serial that is not the queue's. It may be neither
    // shown nor stored under the queue's serial.
    links.network.addPrinter(address, "7731R00003E").on("ALLCONFIG", report(7)); // It has taken the address over.
    open(addNetworkQueue(serial, address));
    click(*window, "Refresh");
    rest();
    EXPECT_THAT(shown(), AllOf(HasText("Cached"), Not(HasText("Inch / second"))));
    EXPECT_EQ(AllConfigCache(runtime()).load(serial), std::nullopt);
}

TEST_F(SettingsWindowTest, SecretsAreMaskedUntilClicked) {
    links.bus.plug(serial).on("ALLCONFIG", report(3));
    open(addUSBQueue(serial));
    EXPECT_THAT(shown(), Not(AnyOf(HasText("hunter22"), HasText("4711"))));
    click(*window, "Show PIN");
    // Each secret is uncovered by itself: the Bluetooth PIN now shows and the WiFi one stays
    // masked.
    EXPECT_THAT(shown(), AllOf(HasText("4711"), Not(HasText("hunter22"))));
}

TEST_F(SettingsWindowTest, ThePendingMarkExplainsItselfUntilTheNextClickOrForFiveSeconds) {
    const QString explanation = "This field has a pending change. Click Save in the section header to apply it.";
    open(addNetworkQueue(serial, address));
    edits().stage(speed, "4");
    // The mark is found by its explanation, which does not count as visible text until a click
    // opens it.
    click(*window, explanation);
    clock.advance(3s);
    click(*window, explanation);
    EXPECT_THAT(shown(), Not(HasText(explanation)));
    click(*window, explanation);
    // Seven seconds after the first click but four after the third. The text still shows, so the
    // five seconds run from the latest opening.
    clock.advance(4s);
    EXPECT_THAT(shown(), HasText(explanation));
    clock.advance(1s);
    EXPECT_THAT(shown(), Not(HasText(explanation)));
}

TEST_F(SettingsWindowTest, ASaveCountsAndRemovesOnlyWhatWasSentAsItWasSent) {
    ScriptedPrinter& printer = links.bus.plug(serial);
    open(addUSBQueue(serial));
    // Text with a line end in it cannot be sent, so the save has nothing to do and raises no
    // alert. The edit itself stays staged.
    edits().stage(codePage, "850\r\nINITIALPRINTER");
    await(clock, edits().save(printSettings));
    EXPECT_FALSE(edits().saveAlert.isOpen()) << "there was nothing to send";

    edits().stage(speed, "4");
    edits().stage(darkness, "8|0");
    edits().stage(offset, "1");
    // Not awaited yet, so the test can act while the save runs. The second call for the same
    // section must add nothing, as the count of SPEED shows.
    auto saving = edits().save(printSettings);
    edits().save(printSettings);
    // Found once: on a slow machine the save can end while the test looks, and its section's buttons are then hidden.
    const QPointer<QAbstractButton> savePrintSettings = findButton(*window, "Save Print Settings");
    ASSERT_TRUE(savePrintSettings);
    EXPECT_FALSE(savePrintSettings->isEnabled());
    EXPECT_TRUE(findButton(*window, "Save Label & Media")->isEnabled());
    ASSERT_TRUE(savePrintSettings);
    screenshot(*savePrintSettings->parentWidget()->parentWidget(), "settings-saving");
    // Replaces the 4 that is being sent. A finished save removes an edit if its text is still the
    // one sent: darkness goes, the new speed stays, and both count as saved.
    edits().stage(speed, "5");
    await(clock, std::move(saving));

    EXPECT_THAT(shown(), HasText("Saved 2 change(s) to the printer."));
    EXPECT_THAT(edits().pendingEdits().keys(), ElementsAre("edit.codePage", "edit.offset", "edit.speed"));
    EXPECT_EQ(printer.received().count("SPEED"), 1);
    EXPECT_FALSE(printer.received().contains("INITIALPRINTER"));

    click(*window, "OK");
    click(*window, "Discard Print Settings");
    EXPECT_THAT(edits().pendingEdits().keys(), ElementsAre("edit.offset"));
    // With codePage and speed discarded the section has no edits left, and its Save button goes
    // with them.
    EXPECT_EQ(findButton(*window, "Save Print Settings"), nullptr);
}

TEST_F(SettingsWindowTest, ALaterSuccessDoesNotHideAFailureThatHasNotBeenRead) {
    open(addUSBQueue(serial));
    edits().stage(speed, "4");
    edits().stage(offset, "1");
    // The printer is not plugged in yet, so this save fails and keeps its edit. That lets the last
    // save of this test send it again.
    await(clock, edits().save(printSettings));
    links.bus.plug(serial);
    await(clock, edits().save(labelMedia));
    EXPECT_THAT(shown(), AllOf(HasText("Saved 1 change(s)"), HasText("Save failed: ")));

    click(*window, "OK");
    await(clock, edits().save(printSettings));
    EXPECT_THAT(shown(), Not(HasText("Save failed")));
}

TEST_F(SettingsWindowTest, TheEthernetSetUpOfAUSBQueueShowsThePrintersAddressOnItsNetwork) {
    addNetworkQueue(serial, address);
    open(addUSBQueue(serial));
    model().openNetworkSetup(MoreSettingsModel::Interface::ethernet);
    // A USB queue has no network address of its own. It is found through the network queue with
    // the same serial.
    EXPECT_EQ(mirrors.openReconnectInfo.value().value().ip, address);
    EXPECT_EQ(model().networkSetup().value().ipAddress, address);
    window->close();
    settle();
    clock.advance(60s); // The read that the set-up sheet began runs to its end.
}

TEST_F(SettingsWindowTest, EveryWayOfClosingTellsSupport) {
    const InstalledPrinter queue = addNetworkQueue(serial, address);
    const std::function<void()> ways[] = {
        [&] { click(*window, "Close"); },
        [&] { QTest::keyClick(window.get(), Qt::Key_Return); },
        [&] { window->close(); },
        [&] { window.reset(); },
        [&] {
            model().showPreflight("Gone", "Unplugged.", MoreSettingsModel::AfterPreflight::closeWindow);
            click(*window, "OK");
        },
    };
    for (const auto& closeWindow : ways) {
        open(queue);
        // Filled by hand, so finding them empty afterwards shows that closing cleared them.
        mirrors.openSettingsSerial.set(queue.name);
        mirrors.openCommandTabUIState.set(CommandTabUIState{"SPEED 4"});
        EXPECT_EQ(mirrors.openSettingsCurrentTab.value(), 1);
        closeWindow();
        // One of the ways destroys the window, which leaves a null pointer here.
        EXPECT_TRUE(!window || !window->isVisible());
        EXPECT_FALSE(mirrors.openSettingsSerial.value() || mirrors.openCommandTabUIState.value() ||
                     mirrors.openSettingsAllConfig.value());
    }

    open(queue);
    model().openNetworkSetup(MoreSettingsModel::Interface::ethernet);
    EXPECT_EQ(mirrors.openReconnectInfo.value().value().ip, address);
    // Stands for a later window that has put its own name here. Closing the older one must clear
    // what is still its own and leave this alone.
    mirrors.openSettingsSerial.set("The_Next_Window");
    window->close();
    EXPECT_EQ(mirrors.openSettingsSerial.value(), "The_Next_Window");
    settle();
    clock.advance(60s); // The read that the set-up sheet began runs to its end.
    EXPECT_EQ(mirrors.openReconnectInfo.value(), std::nullopt);
}

}

}
