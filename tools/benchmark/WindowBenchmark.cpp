/*
 * Starts the application as a process of its own on a test display and times it from outside. One
 * instance is kept running while its socket is asked again and again how soon it answers; then
 * others are started and stopped in turn for the time to the first window. Two simulated printers,
 * one of them silent, are there throughout.
 */
#include "benchmark/WindowBenchmark.h"

#include "app/SingleInstance.h"
#include "benchmark/Measuring.h"
#include "core/UserDefaults.h"
#include "printer-sim/LanPort.h"
#include "services/BundledNotice.h"
#include "test-host/Display.h"

#include <QLocalSocket>

#include <thread>

namespace corvane::benchmark {

namespace {

using std::chrono::steady_clock;
using testhost::Display;
using testhost::Host;

/// A start with the terms accepted, until its window is on screen.
class Application {
public:
    explicit Application(const Display& display) {
        const SteadyTime start = steady_clock::now();
        m_process = Host::local().start({"corvane"}, Display::variables());
        // The window is looked for every 10 ms, so the time may be about that much too long.
        waitUntil("the window is up", [&] { return display.countWindows("Corvane") > 0; });
        timeToWindow = steady_clock::now() - start;
    }
    // The next start must not find this one still running and give way to it.
    ~Application() { m_process->stop(); }

    /// The main thread greets whoever connects to the socket by which a second start finds the first.
    [[nodiscard]] static Duration timeToAnswer() {
        const SteadyTime start = steady_clock::now();
        QLocalSocket socket;
        socket.connectToServer(Host::local().paths().supportFile(SingleInstance::socketName));
        require(socket.waitForConnected() && socket.waitForReadyRead(), "the application answers");
        return steady_clock::now() - start;
    }

    Duration timeToWindow{};

private:
    std::unique_ptr<testhost::Process> m_process;
};

Duration longestHold(Duration span) {
    Duration longest{};
    // A hold that falls within the pause between two probes goes unseen. The last probe may run on
    // past the end of the span.
    for (const SteadyTime end = steady_clock::now() + span; steady_clock::now() < end; std::this_thread::sleep_for(2ms))
        longest = std::max(longest, Application::timeToAnswer());
    return longest;
}

}

void measureWindow() {
    const Display display;
    UserDefaults(Host::local().paths().userDefaults)
        .setValue(BundledNotice::acceptedVersionKey, BundledNotice::version);
    const sim::NetworkPrinter sound("10.77.0.21", sim::Identity::ethernet(21));
    sim::NetworkPrinter silent("10.77.0.22", sim::Identity::ethernet(22));
    silent.setFaults({.silent = true});
    {
        // The first 2 s after the window appears count as the start, the next 30 s as the scan.
        // The scope ends this instance before others are started below.
        const Application application(display);
        report("Longest hold of the window, start", asMilliseconds(longestHold(2s)));
        report("Longest hold of the window, scan", asMilliseconds(longestHold(30s)));
    }
    // The time is copied out before the temporary is destroyed, so stopping the application is not
    // counted.
    report("First window", asMilliseconds(median(5, [&] { return Application(display).timeToWindow; })));
}

}
