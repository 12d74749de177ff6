/*
 * Checks the state that the queue services share: the installed and unresponsive printers, the
 * log, the advice on CUPS access and the summary of the engine's health. The tests change it
 * through the services, with fake tools and a fake platform behind them, and read it back from the
 * state, the log files or the captured log lines. Edits may come from a worker thread, while their
 * announcements belong to the main one.
 */
#include "core/Compose.h"
#include "core/Workers.h"
#include "queues/Printers.h"
#include "queues/fakes/QueuesTest.h"

#include <QThread>

namespace corvane::test {
namespace {

using Installer = QueuesTest;

TEST_F(Installer, AWorkersChangeIsVisibleAtOnceAndAnnouncedOnTheMainThread) {
    QList<QThread*> announcedOn;
    QObject::connect(&queues.state, &InstallerState::installedPrintersChanged,
                     [&] { announcedOn.append(QThread::currentThread()); });
    const qsizetype seenByWorker = await(onWorker([&] {
        queues.state.editInstalledPrinters([](auto& printers) { printers.append({.name = "A"}); });
        // An edit that changes nothing must not be announced, so one signal is expected for the
        // two edits.
        queues.state.editInstalledPrinters([](auto&) {});
        return queues.state.installedPrinters().size();
    }));
    // The announcement crosses from the worker to the main thread, so it needs a turn here before
    // it can be counted.
    settle();
    EXPECT_EQ(seenByWorker, 1);
    EXPECT_THAT(announcedOn, ElementsAre(QThread::currentThread()));
}

TEST_F(Installer, ADismissedPrinterIsNotMarkedAgainUntilItHasAnswered) {
    const UnresponsivePrinter printer{usbOnly, "7731R", "USB"};
    // Without a serial there is nothing to recognise the printer by later, so this mark is
    // ignored.
    queues.state.markPrinterUnresponsive({"", "7731R", "USB"});
    queues.state.markPrinterUnresponsive(printer);
    // The serial alone tells printers apart: a second connection adds neither an entry nor another
    // log line.
    queues.state.markPrinterUnresponsive({usbOnly, "7731R", "WiFi"});
    EXPECT_THAT(queues.state.unresponsivePrinters(), ElementsAre(printer));
    EXPECT_EQ(installerLog().count("Printer 7731R00001U appears wedged"), 1);

    queues.state.dismissPrinterUnresponsive(usbOnly);
    queues.state.markPrinterUnresponsive(printer);
    EXPECT_THAT(queues.state.unresponsivePrinters(), IsEmpty());

    // Clearing stands for an answer from the printer and also lifts the dismissal, so the next
    // mark counts again.
    queues.state.clearPrinterUnresponsive(usbOnly);
    queues.state.markPrinterUnresponsive(printer);
    EXPECT_THAT(queues.state.unresponsivePrinters(), ElementsAre(printer));
}

TEST_F(Installer, StartsWithTheRegistrysPrintersAndRunsNoTool) {
    registry.upsert({.serialNumber = wired,
                     .model = "7731R",
                     .connectionType = "USB",
                     .printerName = "Velmora-7731R-USB",
                     .ethernetMAC = "02-77-31-0E-00-01",
                     .ethernetEnabled = "YES",
                     .propertiesVerified = true,
                     .status = PrinterConnectionStatus::online});
    registry.upsert({.serialNumber = secondWired, .connectionType = "LAN"});
    registry.upsert({.serialNumber = usbOnly,
                     .connectionType = "IPP",
                     .printerName = "Own",
                     .deviceURI = viaEngine(usbOnly, "usb")});

    // New services over the same registry act as a restart. Their lists are read straight after
    // construction, and the last check proves that no tool was run to fill them.
    const QueueServices restarted(runtime(), platform.facilities(), links, registry);
    const QList<InstalledPrinter> installed = restarted.state.installedPrinters();
    ASSERT_EQ(installed.size(), 2);
    EXPECT_EQ(installed[0].macAddress, "02-77-31-0E-00-01");
    EXPECT_EQ(installed[1].macAddress, "02-AA-BB-CC-DD-10");
    EXPECT_THAT(restarted.state.unsetPrinters(),
                ElementsAre(testing::Field(&UnsetPrinter::connectionType, "Ethernet")));
    EXPECT_THAT(log.messages(), ElementsAre("Loaded 2 printer(s) from lookup cache (instant display).",
                                            "Loaded 1 printer(s) needing setup from lookup cache."));
    EXPECT_THAT(tools.commandLines(), IsEmpty());
}

TEST_F(Installer, LogsEverywhereWithoutSecretsAndKeepsABoundedTail) {
    queues.log.log("Retrying with password=parcels-all-day");
    queues.log.log("error, will retry");
    queues.log.log("failed quietly", LogLevel::debug);
    for (const QString& text : {installerLog(), logText("installer.log"), log.text()}) {
        EXPECT_THAT(text, HasText("Retrying"));
        EXPECT_THAT(text, Not(HasText("parcels-all-day")));
    }
    EXPECT_TRUE(logText("installer.log").contains(QRegularExpression(R"(\n\[\d\d:\d\d:\d\d\] failed quietly\n$)")));
    using testing::Field;
    // A line logged without a level gets one from its words: “Retrying” makes a warning, while
    // “error” outweighs the retry in the second line. The third was given the debug level, so it
    // reaches installer.log but not these lines.
    EXPECT_THAT(log.lines(),
                ElementsAre(Field(&LogLine::level, LogLevel::warn), Field(&LogLine::level, LogLevel::error)));

    // The lines above are in the list already, so a full load of new ones has to push them out.
    // The first entry is then exactly “0”: the oldest went, and no more than needed.
    for (int line = 0; line < InstallerState::maxLogEntries; ++line)
        queues.state.appendLogEntry({.message = QString::number(line)});
    EXPECT_EQ(queues.state.logEntries().size(), InstallerState::maxLogEntries);
    EXPECT_EQ(queues.state.logEntries().first().message, "0");
}

TEST_F(Installer, TellsNoQueuesFromAListingThatFailed) {
    // An empty listing is a value, while a failed one is no value at all. Callers rely on the
    // difference, as they would otherwise take every queue for deleted.
    EXPECT_EQ(queues.cups.tools.listQueues(), QueueList());
    cups.setRunning(false);
    EXPECT_FALSE(queues.cups.tools.listQueues());
    tools.timeOut("lpstat");
    EXPECT_FALSE(queues.cups.tools.listQueues());
    // The third way to fail, after an exit code and a timeout: the tool does not start. Each of
    // them leaves its own line in the log.
    tools.on("lpstat", [](const ProcessRequest&) {
        return ProcessResult{.end = ProcessResult::End::failedToStart, .exitCode = -1, .startError = "gone"};
    });
    EXPECT_FALSE(queues.cups.tools.listQueues());
    EXPECT_EQ(installerLog(), "Listing the print queues failed (lpstat exit 1): lpstat: Scheduler is not running.\n"
                              "⚠️ runCommand: 'lpstat' timed out after 10s — sending SIGTERM (pid 4242)\n"
                              "Failed to run /usr/bin/lpstat: gone");
}

TEST_F(Installer, AdvisesAUserWhomCUPSRefusesUntilItNoLongerDoes) {
    tools.on("lpadmin -x", "lpadmin: Forbidden\n", 1);
    queues.cups.tools.lpadmin({"-x", "A"});
    queues.cups.tools.lpadmin({"-x", "B"});
    EXPECT_THAT(queues.state.cupsAccessAdvice(), HasText("usermod -aG lpadmin"));
    // Two refusals, but the log equals the advice exactly, so it was written once.
    EXPECT_EQ(installerLog(), queues.state.cupsAccessAdvice());

    // Any lpadmin call that succeeds shows that the user has access now and withdraws the advice.
    queues.cups.tools.lpadmin({"-p", "A"});
    EXPECT_EQ(queues.state.cupsAccessAdvice(), "");
}

TEST_F(Installer, SummarisesTheEnginesHealth) {
    EXPECT_EQ(queues.health.summary(),
              "port 6311: NOT answering (0 ms) | engine-health.json missing (engine never exported — not running, or "
              "older than 1.0.8.3) | agent: not loaded (launchctl exit 113)");

    serve({});
    platform.agents.loaded = {AgentLabel::printEngine};
    // The saved record has no version and no time of a tick, which the summary shows as “v?” and
    // “-1s”. The 100 seconds come from the start time in the record.
    const QString path = EngineHealthFile::path(paths);
    ASSERT_TRUE(EngineHealthFile::save(
        path, {.pid = 812, .startedAt = clock.now() - 100s, .serving = {"A/usb", "B/lan"}, .usbSeen = {"A"}}));
    // The file's age is taken from its modification time and not from its contents, so it is set
    // apart from the record.
    setModificationTime(path, clock.now() - 3s);
    EXPECT_EQ(queues.health.summary(),
              "port 6311: answering (0 ms) | engine v? pid 812 up 100s, last tick -1s ago "
              "(file 3s old), serving [A/usb,B/lan], usb seen [A] | agent: state running pid 812");
}

TEST_F(Installer, QuotesTheEnginesLatestLinesButNeverItsOwnQuotes) {
    // Sixty lines, half of them probe noise that is not quoted. The latest 12 of the others are
    // jobs 19 to 30.
    for (int job = 1; job <= 30; ++job) {
        Logger::info("PrintEngine", compose("job {}.", job));
        Logger::info("PrintEngine", "net probe done");
    }
    // The first round writes its quotes into the same log. If the second one quoted them, its 12
    // lines would differ from the first 12. Flushing puts the lines into the file before it is
    // read.
    for (int round = 0; round < 2; ++round) {
        Logger::flush();
        queues.health.logForSupport("asked");
    }
    QStringList quoted;
    for (const LogLine& line : log.lines()) {
        if (line.module == "EngineTail")
            quoted.append(line.message);
    }
    ASSERT_EQ(quoted.size(), 24);
    EXPECT_EQ(quoted.first(12), quoted.last(12));
    EXPECT_THAT(quoted.first(), HasText("job 19."));
}

}
}
