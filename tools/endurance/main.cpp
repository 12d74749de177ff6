/// An endurance run on a test host of its own: jobs from eight clients to four printers, one on each transport, while
/// the engine, the Bluetooth agent and cupsd are killed, cupsd is restarted, queues are paused, jobs are cancelled
/// and printers are unplugged at random moments. It then judges
/// what the clients were told against what the printers received. Build it with the `benchmark` preset; --help
/// says its arguments.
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
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>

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

namespace {

constexpr char usage[] = R"(Usage: corvane-endurance [JOBS [SEED]]

Sends JOBS print jobs (2000 when not given) from eight clients to four simulated printers, one on each transport,
on a test host of its own (as root, or through sudo), while it kills and restarts the print engine, the Bluetooth
agent and cupsd, pauses queues, cancels jobs and unplugs printers at random moments. It then judges what the clients
were told against what the printers printed, prints each verdict, and exits 0 only when all of them hold.

SEED, a whole number, seeds the random choice of the faults and of the pauses between them. The jobs meet them at
moments that depend on the machine, so two runs of one seed are alike rather than the same. When it is not given it
is taken from the clock; the run names it first, so that a failed run can be tried again.

  -h, --help  shows this, and does nothing else.
)";

struct Plan {
    int jobs = 2000;
    unsigned seed = unsigned(std::time(nullptr));
};

/// Before the test host is made, which takes half a minute.
[[nodiscard]] std::optional<Plan> planOf(int argc, char** argv) {
    Plan plan;
    if (argc > 3)
        return std::nullopt;
    if (argc > 1) {
        const auto jobs = corvane::parseInteger(QString::fromLocal8Bit(argv[1]));
        if (!jobs || *jobs < 1 || *jobs > 1'000'000)
            return std::nullopt;
        plan.jobs = int(*jobs);
    }
    if (argc > 2) {
        const auto seed = corvane::parseInteger(QString::fromLocal8Bit(argv[2]));
        if (!seed || *seed < 0 || *seed > std::numeric_limits<unsigned>::max())
            return std::nullopt;
        plan.seed = unsigned(*seed);
    }
    return plan;
}

}

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-h") == 0 || std::strcmp(argv[index], "--help") == 0) {
            std::cout << usage;
            return EXIT_SUCCESS;
        }
    }
    const std::optional<Plan> plan = planOf(argc, argv);
    if (!plan) {
        std::cerr << "corvane-endurance takes a number of jobs from 1 to 1000000 and a seed, a whole number, both "
                     "optional. corvane-endurance --help tells more.\n";
        return 2;
    }

    corvane::testhost::enterTestHost(argv);
    std::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    try {
        return corvane::endurance::run(plan->jobs, plan->seed);
    } catch (const std::exception& error) {
        std::cerr << "The endurance run stopped: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
