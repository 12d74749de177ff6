/*
 * Checks the texts that sum up printers, stopped queues and the network, without showing a window.
 * Installed printers become rows through PrinterHealth::rows, and summarize turns the rows into
 * one line, a tone and a longer detail; statusLook gives the word and explanation for a single
 * queue. The network line is read from a fake platform that the test changes step by step. The
 * expected strings are compared in full in most places, so a change of wording has to be made here
 * too.
 */
#include "core/Compose.h"
#include "kit/Sandbox.h"
#include "platform/fakes/FakePlatform.h"
#include "queues/QueueStop.h"
#include "ui/shell/model/NetworkIdentity.h"
#include "ui/shell/model/PrinterHealth.h"

#include <QScopeGuard>

namespace corvane::test {

using enum PrinterConnectionStatus;
using PrinterHealth::Level;

// The third value of a row marks it frozen, which outranks its status: B is offline and frozen,
// and shows under Frozen alone. Frozen gives critical, offline gives warning, and a printer still
// unknown gives neutral at worst.
TEST(PrinterHealthLine, TellsTheWorstFirst) {
    const struct {
        QList<PrinterHealth::Row> rows;
        PrinterHealth::Summary expected;
    } cases[] = {
        {{}, {Level::neutral, "No printers installed yet"}},
        {{{"A", online}}, {Level::ok, "1 printer online"}},
        {{{"A", online}, {"B", online}}, {Level::ok, "All 2 printers online"}},
        {{{"A", online}, {"B", unknown}}, {Level::neutral, "1 of 2 online · checking the rest"}},
        {{{"A", offline}, {"B", offline}, {"C", offline}, {"D", online}, {"E", unknown}},
         {Level::warning, "1 of 5 online · Offline: A, B +1 more", "Offline: A\nOffline: B\nOffline: C"}},
        {{{"A", offline}, {"B", offline, true}},
         {Level::critical, "Frozen: B — turn it off and on", "Frozen: B — turn it off and on\nOffline: A"}},
        {{{"A", online, true}, {"B", online, true}},
         {Level::critical, "2 printers frozen — turn them off and on",
          "Frozen: A — turn it off and on\nFrozen: B — turn it off and on"}},
    };
    for (const auto& [rows, expected] : cases) {
        // The 2 limits how many names the line spells out in a group: three offline printers
        // become "A, B +1 more". The detail has no such limit and lists all three.
        const PrinterHealth::Summary summary = PrinterHealth::summarize(rows, 2);
        EXPECT_EQ(summary.line, expected.line);
        EXPECT_EQ(summary.tone, expected.tone) << expected.line;
        EXPECT_EQ(summary.detail, expected.detail);
    }
    // Until CUPS's queues have been listed, no row says nothing of the queues that the engine made meanwhile.
    EXPECT_EQ(PrinterHealth::summarize({}, 2, false).line, "Looking for printers…");

    // Both printers have the address that is reported frozen, but the one with a share subtitle is
    // not marked so. The first has no display name and is shown by its queue name instead.
    const QList<InstalledPrinter> printers{{.name = "own", .ipAddress = "10.0.0.2"},
                                           {.displayName = "Shared", .ipAddress = "10.0.0.2", .shareSubtitle = "via"}};
    EXPECT_THAT(PrinterHealth::rows(printers, {"10.0.0.2"}),
                ElementsAre(PrinterHealth::Row{"own", unknown, true}, PrinterHealth::Row{"Shared", unknown, false}));
}

TEST(PrinterHealthLine, AQueueThatCupsStoppedShowsAsSuchWithWhatResumesIt) {
    // One printer's USB queue paused by hand, its Bluetooth queue running, a network queue stopped by its error
    // policy and one that Corvane stopped itself: the registry keeps all three Offline.
    const QList<InstalledPrinter> printers{
        {.name = "Desk-usb", .displayName = "Desk (USB)", .status = offline, .stopReason = "Paused"},
        {.name = "Desk-bt", .displayName = "Desk (Bluetooth)", .status = online},
        {.name = "Dock", .status = offline, .stopReason = "Unable to connect to printer; will retry in 30 seconds..."},
        {.name = "Shelf", .status = offline, .stopReason = "Paused while its printer takes new firmware"},
        {.name = "Gone", .status = offline}};
    // Gone has no stop reason and stays plain Offline, while the other three are Paused or Stopped
    // by what their reason says. The line gathers names under each word, so Desk (USB) and Shelf
    // stand together; the detail puts Gone first and then keeps the list's order, with Dock
    // between those two. The commands use the queue's name, Desk-usb, and not the display name.
    const PrinterHealth::Summary summary = PrinterHealth::summarize(PrinterHealth::rows(printers, {}), 2);
    EXPECT_EQ(summary.tone, Level::warning);
    EXPECT_EQ(summary.line, "1 of 5 online · Offline: Gone · Paused: Desk (USB), Shelf · Stopped: Dock");
    EXPECT_EQ(summary.detail,
              "Offline: Gone\n"
              "Paused: Desk (USB) — Someone or a program paused this queue in CUPS, which keeps its jobs meanwhile. "
              "Resume it in the system's printer settings, or with: cupsenable Desk-usb. A job that CUPS kept prints "
              "again from its start: check its labels first.\n"
              "Stopped: Dock — This queue is stopped: Unable to connect to printer; will retry in 30 seconds... "
              "Resume it in the system's printer settings, or with: cupsenable Dock. A job that CUPS kept prints again "
              "from its start: check its labels first.\n"
              "Paused: Shelf — Corvane paused this queue while its printer takes new firmware. Corvane resumes it once "
              "the printer runs its new firmware.");

    // CUPS's own reason when a queue's error policy stops it points at a log file by its bare name.
    const StatusLook stoppedByPolicy = statusLook(
        {.name = "Lane",
         .status = offline,
         .stopReason = "Printer stopped due to backend errors; please consult the error_log file for details."});
    // The word comes from the reason's text, since the status is offline here just as it is for a
    // paused queue.
    EXPECT_EQ(stoppedByPolicy.word, "Stopped");
    EXPECT_EQ(stoppedByPolicy.detail,
              "CUPS stopped this queue because a job could not be sent to the printer: the queue's error policy stops "
              "it then, and keeps the job. CUPS's log, /var/log/cups/error_log, says why the job failed. Resume it in "
              "the system's printer settings, or with: cupsenable Lane. A job that CUPS kept prints again from its "
              "start: check its labels first.");

    // A new network queue that waits for the engine is Corvane's own to resume, and says what a hand on it costs.
    const StatusLook heldForEngine =
        statusLook({.name = "Lane", .status = offline, .stopReason = QueueStop::awaitingEngine});
    // Held by Corvane itself, so the word is Paused even though nobody paused the queue by hand.
    // The detail is checked in parts, for who resumes it, the command, and what running that
    // command by hand leads to.
    EXPECT_EQ(heldForEngine.word, "Paused");
    EXPECT_THAT(heldForEngine.detail,
                testing::AllOf(HasText("Corvane moves the queue onto the engine and resumes it then"),
                               HasText("(cupsenable Lane)"), HasText("straight to the printer")));
    // A name that CUPS allows but a shell reads otherwise is quoted, so that the command resumes that queue alone.
    EXPECT_THAT(statusLook({.name = "Dock;7", .status = offline, .stopReason = "Paused"}).detail,
                HasText("or with: cupsenable 'Dock;7'. A job"));

    // Where this process is told its CUPS, as the simulation's window is, the user's shell may reach another one.
    const auto restore = qScopeGuard([] { qunsetenv("CUPS_SERVER"); });
    // The first pair names its type so that the braces after it can take it over. The server goes
    // into the command after -h, and is quoted where it needs it: the path with a space gets
    // quotes, while the host with a port stays bare.
    for (const auto& [server, command] :
         {std::pair{"/srv/sim/cups.sock", "cupsenable -h /srv/sim/cups.sock Lane"},
          {"/home/ana/sim run/cups.sock", "cupsenable -h '/home/ana/sim run/cups.sock' Lane"},
          {"print.example.com:631", "cupsenable -h print.example.com:631 Lane"}}) {
        // The environment belongs to the whole process, so the guard above removes the variable
        // again even if the test leaves early; other tests would otherwise see commands with -h in
        // them.
        qputenv("CUPS_SERVER", server);
        EXPECT_THAT(statusLook({.name = "Lane", .status = offline, .stopReason = "Paused"}).detail,
                    HasText(compose("or with: {}. A job", command)));
        // The held queue's text gives the command in brackets, by a different sentence from the
        // paused one's, so both are checked for the server.
        EXPECT_THAT(statusLook({.name = "Lane", .status = offline, .stopReason = QueueStop::awaitingEngine}).detail,
                    HasText(compose("({}).", command)));
    }
}

// The name is chosen in the order of SSID, plain "Wi-Fi", the router's host name and last
// "Ethernet". Each step below adds one better source and leaves the earlier ones in place, which
// shows that the new one wins.
TEST(NetworkIdentityLine, NamesTheWiFiNetworkOrElseTheRouter) {
    FakePlatform platform;
    // Reads the platform anew on each call, so a change to the fakes shows in the next line().
    const auto line = [&] {
        return MacNetworkIdentity::text(MacNetworkIdentity::current(platform.network, platform.wifi));
    };
    const QString addresses = "Computer IP: 192.168.1.10 · Router IP: 192.168.1.1 · Name: ";

    EXPECT_EQ(line(), addresses + "Ethernet");
    // The trailing ".local." is dropped from the router's name, and the rest keeps its own dot.
    platform.network.hosts = {{"gate.localnet.local.", "192.168.1.1"}};
    EXPECT_EQ(line(), addresses + "gate.localnet");
    // A Wi-Fi interface without an SSID is enough to outrank the router's name, which is still set
    // here.
    platform.wifi.interfaceName = "eth0";
    EXPECT_EQ(line(), addresses + "Wi-Fi");
    platform.wifi.interfaceSSID = "Warehouse";
    EXPECT_EQ(line(), addresses + "Warehouse");

    // With neither interfaces nor a route, both addresses become dashes and the name is left out,
    // although the SSID from the step before is still there.
    platform.network.interfaces.clear();
    platform.network.route.reset();
    EXPECT_EQ(line(), "Computer IP: — · Router IP: —");
}

}
