/*
 * Runs the desktop application against simulated printers and a simulated maker's service, in two
 * ways. Some tests hold the application object in this process and press its buttons; others start
 * the installed program on the test host and judge it by its windows, log and exit status. In
 * both, whatever the program finds on its first look (accepted terms, faults, replaced tools,
 * configuration) has to be prepared before it starts. Nearly all waits poll for a visible result,
 * because scans, queue changes and uploads go on in the background.
 */
#include "app/TessaroApp.h"
#include "kit/ForeignWords.h"
#include "kit/HostTest.h"
#include "link/PrinterCommands.h"
#include "printer-sim/LanPort.h"
#include "printer-sim/UsbPort.h"
#include "sample-label/SampleLabel.h"
#include "service-sim/ServiceSim.h"
#include "services/BundledNotice.h"
#include "services/MakerServices.h"
#include "test-host/Display.h"
#include "ui/widgets/fakes/Screen.h"
#include "ui/widgets/fakes/SystemAppTest.h"

#include <QScrollBar>
#include <QTextBrowser>

#include <csignal>

namespace corvane::test {

using testhost::Display;

// Keeps the application in an optional, so that a test chooses when it comes to life and the
// started-program tests can leave it empty. TearDown therefore has to cope with both cases.
class WindowedApplicationTest : public SystemAppTest {
protected:
    void TearDown() override {
        // Asked while the application still exists, since the answer decides what to wait for
        // after it is gone. Without an application it is false, and the wait for rebuilds is
        // skipped.
        const bool hasListedPrinters = app && !installer().state.installedPrinters().isEmpty();
        if (app)
            app->mainWindow.close();
        settle();
        app.reset();
        if (hasListedPrinters)
            letRebuildsFinish();
        SystemAppTest::TearDown();
    }

    // Blocks until the launch has completed, so a test may use the main window as soon as this
    // returns.
    void launch() {
        app.emplace(services());
        await(app->launch(testhost::program("corvane"), {}));
    }

    // Stores the bundled version as the accepted one. It has to run before the program starts, or
    // the window opens on the terms instead.
    void acceptTermsBeforehand() { defaults.setValue(BundledNotice::acceptedVersionKey, BundledNotice::version); }

    [[nodiscard]] bool comesToShow(const QString& text) {
        return eventually([&] { return visibleText(app->mainWindow).contains(text); }, 120s);
    }

    std::optional<TessaroApp> app;
};

TEST_F(WindowedApplicationTest, AFirstStartLeadsFromTheTermsToALabelAndRestartsEachPrinterOnce) {
    sim::UsbPrinter both(sim::Identity::ethernet(1));
    const sim::LanPort cable(both, "10.77.0.2");
    sim::NetworkPrinter networked("10.77.0.3", sim::Identity::ethernet(2));
    launch();
    MainWindow& window = app->mainWindow;
    // The button may not exist yet in the first polls, so it is looked up again each time and
    // tested for null before its state is read.
    ASSERT_TRUE(eventually([&] { return findButton(window, "Accept") && findButton(window, "Accept")->isEnabled(); }));
    click(window, "Accept");

    ASSERT_TRUE(comesToShow("Scanning Network Printers..."));
    screenshot(window, "first-start-scanning");
    ASSERT_TRUE(eventually([&] { return findButton(window, "Restart all printers")->isEnabled(); }, 120s));
    ASSERT_TRUE(comesToShow(" printers online")) << visibleText(window);
    screenshot(window, "first-start-online");

    QString queue; // It starts on the maker's driver, and is then moved to the engine.
    ASSERT_TRUE(eventually([&] {
        for (const InstalledPrinter& printer : installer().state.installedPrinters()) {
            if (printer.serialNumber == networked.serial() && printer.deviceURI.startsWith("ipp://"))
                queue = printer.name;
        }
        return !queue.isEmpty();
    }));
    const QString document = host.home() + "/label.pdf";
    writeFile(document, sample::ShippingLabel().as(sample::Format::pdf));
    ASSERT_THAT(host.run({"lp", "-d", queue, document}), Succeeded());
    ASSERT_TRUE(eventually([&] { return networked.labelCount() == 1; }));
    EXPECT_THAT(networked.labels()[0].barcodeTexts(), Not(IsEmpty()));

    click(window, "Restart all printers");
    click(window, "Restart All");
    ASSERT_TRUE(eventually([&] { return findButton(window, "Restart all printers")->isEnabled(); }));
    // Lists the transport of each restart command a printer received. A session with two commands
    // adds its transport twice and one with none adds nothing, so a list of exactly one element
    // proves a single restart.
    const auto restarts = [](const sim::SimulatedPrinter& printer) {
        QList<sim::Transport> roads;
        for (const auto& session : printer.exchanges())
            roads.insert(0, session.received.count(restartCommand()), session.transport);
        return roads;
    };
    // This printer can be reached by USB and by network, yet must be restarted once, over USB.
    EXPECT_THAT(restarts(both), ElementsAre(sim::Transport::usb));
    EXPECT_THAT(restarts(networked), ElementsAre(sim::Transport::tcp));
}

TEST_F(WindowedApplicationTest, TheProgramAnswersThroughASilentPrinterAndAHungToolAndRunsOnlyOnce) {
    sim::UsbPrinter silent;
    silent.setFaults({.silent = true});
    // Stands in for the real tool and outlasts the test. The file it touches first shows that the
    // program has really run it.
    host.installFile("/usr/bin/lpstat", "#!/bin/sh\ntouch \"$HOME/lpstat-hangs\"\nexec sleep 600\n", 0755);
    acceptTermsBeforehand();
    const Display display;
    const auto program = host.start({"corvane"}, Display::variables());
    ASSERT_TRUE(eventually([&] { return display.countWindows("Corvane") == 1; })) << program->output().toStdString();
    // Both obstacles must be in effect before the second start, or its quick answer would prove
    // nothing.
    ASSERT_TRUE(
        eventually([&] { return QFile::exists(host.home() + "/lpstat-hangs") && !silent.received().isEmpty(); }));
    display.screenshot("program-scanning");

    // It ends by itself only when the first one's main thread has answered it. A flag without its MAC is ignored.
    EXPECT_THAT(host.start({"corvane", "--bt-repair"}, Display::variables())->wait(30s), Succeeded());
    EXPECT_EQ(display.countWindows("Corvane"), 1);

    const ProcessResult result = program->stop();
    EXPECT_THAT(result, Succeeded());
    EXPECT_THAT(result.text(), HasText("[IOLog] printer I/O log: "));
    EXPECT_THAT(logText(Logger::fileName),
                testing::AllOf(HasText("Terms accepted; updates of the package enabled."), NamesNoMac()));
}

TEST_F(WindowedApplicationTest, TheServicesTermsCanBeAcceptedOnlyAtTheirEnd) {
    sim::ServiceSim service;
    service.authority().trustInThisProcess();
    // Two hundred clauses make the text taller than its view; a text without a scroll range would
    // have no end to reach.
    service.setTerms("3.0", QString("<p>One more clause.</p>").repeated(200));
    configuration.driverServiceURL = service.driverURL();
    configuration.applicationKey = service.applicationKey();
    // Not a launch, whose migration would outlast the test while it waits for a printer.
    MainWindow& window = app.emplace(services()).mainWindow;
    // These two steps do by hand what the test needs of a launch: fetch the terms, then let the
    // window act on them.
    await(services().maker.appState.checkTerms());
    window.finishCheckingTerms();
    window.show();
    const auto* text = window.findChild<QTextBrowser*>();
    ASSERT_TRUE(eventually([&] { return text->verticalScrollBar()->maximum() > 0; }));
    EXPECT_FALSE(findButton(window, "Accept")->isEnabled());

    // Scrolls again at each poll, so that a range which grows while the text is laid out is still
    // followed to its end.
    ASSERT_TRUE(eventually([&] {
        text->verticalScrollBar()->triggerAction(QScrollBar::SliderToMaximum);
        return findButton(window, "Accept")->isEnabled();
    }));
    // Has to be in place before the click, so that the acceptance itself meets the error and the
    // window must show it.
    service.script("/terms/MacTermsAccept.php", {.status = 503}, 1);
    click(window, "Accept");
    EXPECT_TRUE(comesToShow("HTTP 503")) << visibleText(window);
}

TEST_F(WindowedApplicationTest, ACrashIsUploadedOnceByALaterStart) {
#if __has_feature(thread_sanitizer)
    // The thread sanitizer runs a handler of SIGSEGV at once, even when the signal lands while the thread is inside the
    // sanitizer's own locks; the handler's first instrumented access or intercepted call (a memset will do) then waits
    // on them for ever. A fault of the program's own never lands there, and the other builds run this test.
    GTEST_SKIP() << "a SIGSEGV sent from outside can hang a program under the thread sanitizer";
#endif
    sim::ServiceSim service;
    // The program runs as a process of its own, so it gets the certificate through the system's
    // store, not through this process.
    host.installFile(service.authority().systemStorePath(), service.authority().certificate(), 0644);
    host.installFile("/etc/corvane/corvane.conf", service.configurationText(), 0644);
    const Display display;
    // Or the sanitizer would report the crash too.
    testhost::Variables variables = Display::variables();
    for (const char* options : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"})
        variables[options] = qEnvironmentVariable(options) + ":handle_segv=0";
    // Starts the program and returns once it has asked for the version. The earlier requests are
    // counted before the start, so those of a previous run cannot end the wait.
    const auto start = [&] {
        const auto checks = [&] { return service.requests("/app/MacAppVersion.php").size(); };
        const qsizetype earlier = checks();
        auto program = host.start({"corvane"}, variables);
        // The terms are checked after the reports have been sent.
        EXPECT_TRUE(eventually([&] { return checks() > earlier; })) << program->output().toStdString();
        return program;
    };

    const auto crashing = start();

    EXPECT_FALSE(crashing->stop(SIGSEGV).succeeded());
    // The first of these starts can send the report; the second shows that it is not sent again.
    for (int launches = 0; launches < 2; ++launches)
        EXPECT_THAT(start()->stop(), Succeeded());

    const auto uploads = service.requests("/api/crashes");
    ASSERT_EQ(uploads.size(), 1);
    EXPECT_THAT(uploads[0].body, HasText("SIGSEGV"));
}

}
