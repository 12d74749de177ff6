/*
 * Exercises the ping tab of the set-up sheet with a platform that plays back prepared output
 * instead of pinging. Runs are started by click or remote action, and their result is read from
 * the mirrored tab state, which exists only while the tab is in use. A run ends some time after it
 * starts, so the tests wait on that state before comparing the transcript.
 */
#include "core/Workers.h"
#include "ui/network/SheetTest.h"

#include <QClipboard>
#include <QGuiApplication>

namespace corvane::test {
namespace {

class Ping : public SheetTest {
protected:
    [[nodiscard]] PingTabUIState mirrored() const { return mirrors.openPingTabUIState.value().value(); }
    // Replaces the clock times so that whole transcripts can be compared exactly.
    [[nodiscard]] QString transcript() const {
        return mirrored().pingOutput.replace(QRegularExpression(R"(\d\d:\d\d:\d\d)"), "<time>");
    }
    void waitForEnd() {
        ASSERT_TRUE(eventually([&] { return !mirrored().isPinging; }));
    }
};

TEST_F(Ping, RunsAddUpToATranscriptThatCanBeCopied) {
    registry.upsert({.serialNumber = wifi.serial(), .connectionType = "LAN", .ipAddress = "10.0.0.8"});
    // The field is filled from this record, not from the LAN one, although its serial number has a
    // prefix and its connection type reads WF.
    registry.upsert({.serialNumber = "TQ" + wifi.serial(), .connectionType = "WF", .ipAddress = "10.0.0.9"});
    openWiFi();
    user.chooseTab("Ping");
    EXPECT_EQ(mirrored().pingIP, "10.0.0.9");
    user.screenshot("ping-idle");
    // What Linux's ping prints for an echo that goes unanswered.
    EXPECT_THAT(user.text(),
                testing::AllOf(HasText("\"no answer yet\" or \"Destination Host Unreachable\" usually means"),
                               Not(HasText("Request timeout"))));

    // The three bytes of one dash are split over two chunks. The transcript shows "— fine" only if
    // the decoder keeps the unfinished character until the next chunk.
    platform.network.pingOutput = {"64 bytes \xE2\x80", "\x94 fine\n"};
    // The minus is dropped, 010 becomes 10 and the empty piece is skipped, which gives 0.10.0.1.
    typeInto(user.field("Printer IP Address"), "-0.010..0.1");
    user.click("Ping");
    waitForEnd();
    EXPECT_THAT(platform.network.pinged(), ElementsAre("0.10.0.1"));

    platform.network.pingOutput.clear();
    platform.network.pingResult = {.end = ProcessResult::End::failedToStart, .startError = "No such file"};
    remote("ping-start", {{"ip", " 10.0.0.9"}});
    waitForEnd();
    EXPECT_FALSE(user.canClick("Ping"));
    EXPECT_EQ(transcript(), "──── Ping 0.10.0.1 — <time> ────\n64 bytes — fine\n\n──── Ping 10.0.0.9 — <time> ────\n"
                            "(waiting for first reply…)\nFailed to launch /sbin/ping: No such file\n");

    user.click("Copy All");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), mirrored().pingOutput);
    EXPECT_TRUE(user.sees("Copied!"));
    user.screenshot("ping-copied");
    clock.advance(1200ms);
    EXPECT_FALSE(user.sees("Copied!"));
    user.click("Clear");
    EXPECT_EQ(transcript(), "");
}

TEST_F(Ping, TheEndOfAStoppedRunLeavesTheNextAloneAndLeavingTheTabStopsIt) {
    // A run that ends only when stopped lets the end of the first arrive after the second has
    // started. That late end must not mark the second as finished.
    platform.network.pingSeriesRunsUntilStopped = true;
    openWiFi();
    user.chooseTab("Ping");
    remote("ping-start", {{"ip", "10.0.0.1"}});
    remote("ping-stop");
    remote("ping-start", {{"ip", "10.0.0.2"}});
    // Clearing during a run has no effect: both headings are still there below.
    remote("ping-clear");
    ASSERT_TRUE(eventually([&] { return platform.network.pinged().size() == 2; }));
    user.screenshot("ping-running");
    EXPECT_TRUE(mirrored().isPinging);
    EXPECT_EQ(transcript(), "──── Ping 10.0.0.1 — <time> ────\n\n──── Ping 10.0.0.2 — <time> ────\n"
                            "(waiting for first reply…)\n");

    user.chooseTab("Connection Setup");
    // The workers can only become idle if leaving the tab has stopped the endless run.
    EXPECT_TRUE(Workers::waitForIdle(patience));
    settle();
    EXPECT_FALSE(mirrors.openPingTabUIState.value());
}

}
}
