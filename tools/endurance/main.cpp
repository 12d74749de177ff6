/// An endurance run on a test host of its own: jobs from eight clients to four printers, one on each transport, while
/// the engine, the Bluetooth agent and cupsd are killed, cupsd is restarted, queues are paused, jobs are cancelled
/// and printers are unplugged at random moments. It then judges
/// what the clients were told against what the printers received. Build it with the `benchmark` preset.
///
///     corvane-endurance [jobs, 2000] [seed, from the clock]
#include "core/Compose.h"
#include "core/Files.h"
#include "core/Text.h"
#include "endurance/Chaos.h"
#include "endurance/Clients.h"
#include "endurance/Resources.h"
#include "endurance/Verdicts.h"
#include "ipp-client/IppRequest.h"
#include "test-host/Host.h"
#include "test-host/Privileges.h"

#include <QCoreApplication>
#include <QDir>

#include <csignal>
#include <iostream>

namespace corvane::endurance {

namespace {

using Clock = std::chrono::steady_clock;

const SteadyTime started = Clock::now();
std::mutex outputMutex;

void say(const QString& text) {
    const std::scoped_lock lock(outputMutex);
    std::cout << compose("[{} s] {}", fixedDecimals(toSeconds(Clock::now() - started), 1).rightJustified(6), text)
                     .toStdString()
              << std::endl;
}

void print(const QStringList& lines) {
    const std::scoped_lock lock(outputMutex);
    for (const QString& line : lines)
        std::cout << line.toStdString() << '\n';
    std::cout << std::flush;
}

QList<Job> plan(int count) {
    QList<Job> jobs;
    for (int index = 0; index < count; ++index) {
        // Job by job round the four printers, and every other round through CUPS: eight clients of equal share. Every
        // other CUPS job to the printers on a cable is a long one, of 20 labels, which takes the printer a second or
        // two: the time in which a restart of cupsd, a pause of its queue or its user's cancel can catch it.
        const int station = index % 4;
        const Route route = (index / 4) % 2 ? Route::engine : Route::cups;
        const bool isLong = route == Route::cups && station < 2 && (index / 8) % 2 == 1;
        jobs.append({.number = index + 1, .station = station, .route = route, .labels = isLong ? 20 : 1});
    }
    return jobs;
}

/// A first label on each printer, straight to the engine, before anything is measured.
void warmUp(const Floor& floor) {
    for (const Station& station : floor.stations()) {
        const auto isPrinted = [&] {
            try {
                return IppRequest(IPP_OP_PRINT_JOB, station.enginePath()).document(labelFor("WARM")).send().status() ==
                       IPP_STATUS_OK;
            } catch (const std::runtime_error&) {
                return false;
            }
        };
        bool printed = false;
        for (int attempt = 0; attempt < 30 && !printed; ++attempt) {
            printed = isPrinted();
            if (!printed)
                std::this_thread::sleep_for(1s);
        }
        if (!printed || station.printer->labelCount() == 0)
            throw std::runtime_error(("the first label did not come out over " + station.transport).toStdString());
    }
}

/// The host's files go with it: its logs are kept in the build's test output, to look into a fault.
void keepLogs() {
    const QString folder = testhost::outputFile("endurance");
    const testhost::Host& host = testhost::Host::local();
    host.run({"rm", "-rf", folder});
    host.run({"mkdir", "-p", folder});
    host.run({"cp", "-r", host.paths().logs, host.cupsErrorLog(), folder});
    print({"", "The logs are kept in " + folder});
}

bool report(const Verdict& verdict) {
    print({"", compose("{}: {}", verdict.holds ? "PASS" : "FAIL", verdict.subject)});
    QStringList lines;
    for (const QString& line : verdict.lines.mid(0, 60))
        lines.append("  " + line);
    if (verdict.lines.size() > 60)
        lines.append(compose("  … and {} more", verdict.lines.size() - 60));
    print(lines);
    return verdict.holds;
}

int run(int jobCount, unsigned seed) {
    say(compose("{} jobs, seed {}", jobCount, seed));
    QDir().mkpath(testhost::Host::local().home() + "/jobs");
    Floor floor;
    warmUp(floor);
    say("set up: four printers served, four queues made, a first label out of each");

    ResourceSampler sampler(floor, 10s);
    JobBook book(plan(jobCount));
    CupsWatch watch(say);
    sampler.enter("during");
    std::optional<Chaos> chaos(std::in_place, floor, watch, seed, say);

    std::optional<QMap<int, int>> cupsIds;
    std::thread clients([&] { cupsIds = runClients(floor, book, watch, 120s); });
    // The last fifth goes without faults, so that whatever was held comes back, and the final process is watched
    // under load for a while.
    while (chaos && book.sent() < jobCount * 4 / 5)
        std::this_thread::sleep_for(200ms);
    chaos->stop();
    say(compose("faults stop after {} jobs", book.sent()));
    clients.join();
    say("every client has had its answers; waiting for CUPS's kept jobs");
    settleKeptJobs(book, *cupsIds, watch, 120s);
    std::this_thread::sleep_for(10s);
    sampler.enter("after");

    print({"", "Faults done:"});
    for (const auto& [kind, count] : chaos->counts().asKeyValueRange())
        print({compose("  {}: {}", kind, count)});
    print({compose("  queues resumed after CUPS stopped them: {}", watch.resumedQueues())});

    print({"", "Resources:"});
    print(describe(sampler.samples()));

    bool holds = true;
    const QString cupsLog = QString::fromUtf8(Files::read(testhost::Host::local().cupsErrorLog()).value_or(""));
    const FaultsSeen seen{.underWay = chaos->underWay(), .cancelled = chaos->cancelled()};
    for (const Verdict& verdict : judgeJobs(book.all(), *cupsIds, floor, cupsLog, seen))
        holds = report(verdict) && holds;
    Verdict faults{"The agents came back after each kill", chaos->failures().isEmpty(), chaos->failures()};
    holds = report(faults) && holds;
    holds = report(judgeStateFiles(testhost::Host::local().paths())) && holds;
    const QStringList grown = growth(sampler.samples());
    holds =
        report({"Memory, descriptors and threads of the engine and agent stay flat", grown.isEmpty(), grown}) && holds;
    keepLogs();
    say(holds ? "all verdicts hold" : "some verdicts fail");
    return holds ? EXIT_SUCCESS : EXIT_FAILURE;
}

}

}

int main(int argc, char** argv) {
    corvane::testhost::enterTestHost(argv);
    std::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int jobs = arguments.size() > 1 ? arguments[1].toInt() : 2000;
    const unsigned seed = arguments.size() > 2 ? arguments[2].toUInt() : unsigned(std::time(nullptr));
    try {
        return corvane::endurance::run(jobs, seed);
    } catch (const std::exception& error) {
        std::cerr << "The endurance run stopped: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
