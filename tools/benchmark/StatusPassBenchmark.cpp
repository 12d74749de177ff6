/*
 * Fills CUPS and the installer's lookup table with the same 50 queues, puts simulated printers on
 * the network behind 40 of them, and times the installer's status refresh over all. The installed
 * list is refreshed once beforehand, so that every timed pass starts with all the queues known.
 * Discovery listens for a fixed time in each pass, which is taken off the median before it is
 * reported.
 */
#include "benchmark/StatusPassBenchmark.h"

#include "benchmark/Measuring.h"
#include "core/Compose.h"
#include "core/Logger.h"
#include "core/Workers.h"
#include "printer-sim/LanPort.h"
#include "queues/DeviceURI.h"
#include "test-host/Host.h"
#include "ui/widgets/model/SystemServiceEdges.h"

#include <QScopeGuard>

#include <list>

#include <fcntl.h>

namespace corvane::benchmark {

namespace {

constexpr int networkQueues = 40;
constexpr int usbQueues = 10;
constexpr Duration discoveryWindow = 2s;

/// Keeps the installer's running commentary out of the table.
[[nodiscard]] auto silenceStandardOutput() {
    // What is already buffered has to go out first, or it would end up in /dev/null.
    std::fflush(stdout);
    UniqueFd saved(::dup(STDOUT_FILENO));
    ::dup2(UniqueFd(::open("/dev/null", O_WRONLY | O_CLOEXEC)).get(), STDOUT_FILENO);
    // The guard owns the saved descriptor. It flushes the logger and the buffer while standard
    // output still leads to /dev/null; flushed after the switch back, those lines would land in
    // the table.
    return qScopeGuard([saved = std::move(saved)] {
        Logger::flush();
        std::fflush(stdout);
        ::dup2(saved.get(), STDOUT_FILENO);
    });
}

/// As after the first scan: it has a queue, and its report has been read.
void addPrinter(PrinterLookupTable& registry, const sim::Identity& identity, const QString& ip) {
    const QString name = "Velmora-" + identity.serial;
    // An empty `ip` stands for a printer on USB, here and in the fields below.
    const QString uri = (ip.isEmpty() ? usbDeviceURI(identity.model, identity.serial) : socketURI(ip)).value();
    require(testhost::Host::local().run({"lpadmin", "-p", name, "-E", "-v", uri}).succeeded(), "a queue is made");
    registry.upsert({.serialNumber = identity.serial,
                     .model = identity.model,
                     .connectionType = ip.isEmpty() ? RegistryConnection::usb : RegistryConnection::ethernet,
                     .printerName = name,
                     .deviceURI = uri,
                     .ipAddress = ip,
                     .ethernetMAC = identity.ethernetMac,
                     .propertiesVerified = true});
}

/// No window is shown, and so none asks for the desktop's settings.
struct NoSettings final : SystemSettings {
    Opening open(const QUrl&) override { return Opening::noProgram; }
};

Duration timeOfStatusPass() {
    // Declared first and so destroyed last: the output stays silent while the services are taken
    // down.
    const auto silence = silenceStandardOutput();
    const Paths paths = testhost::Host::local().paths();
    const Configuration configuration;
    SystemClock clock;
    UserDefaults defaults(paths.userDefaults);
    SystemProcessRunner processes;
    const Runtime runtime{paths, configuration, clock, defaults, processes};
    NoSettings settings;
    SystemServiceEdges edges(runtime, settings);
    ServiceSet set(runtime, edges.edges());
    DriverInstaller& installer = set.services().installer;
    // Declared after the services, so that it waits for the workers before the services and the
    // runtime go.
    const auto rest = qScopeGuard([] { Workers::waitForIdle(60s); });

    // A list never moves its elements as it grows. The printers have to live until the last pass.
    std::list<sim::NetworkPrinter> printers;
    for (int unit = 1; unit <= networkQueues; ++unit) {
        // Units 1 to 40 get addresses that end in 11 to 50.
        const auto& printer = printers.emplace_back(compose("10.77.0.{}", 10 + unit), sim::Identity::ethernet(unit));
        addPrinter(installer.lookupTable, printer.identity(), printer.lan.address());
    }
    for (int unit = 1; unit <= usbQueues; ++unit)
        addPrinter(installer.lookupTable, sim::Identity::usbOnly(unit), {});
    QCoro::waitFor(installer.refreshInstalledPrintersList(DriverInstaller::Discovery::skip));
    require(installer.state.installedPrinters().size() == networkQueues + usbQueues, "every queue is listed");

    // Six passes in all, with the one that warms up.
    return median(5, [&] {
        const SteadyTime start = clock.steadyNow();
        QCoro::waitFor(installer.refreshInstalledPrintersStatus());
        return clock.steadyNow() - start;
    });
}

}

void measureStatusPass() {
    // A median of 2.3 s is reported as "300.0 ms".
    report("Status pass over 50 queues",
           asMilliseconds(timeOfStatusPass() - discoveryWindow) + ", besides 2 s of listening");
}

}
