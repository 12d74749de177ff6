/// Measures the product on a test host of its own and prints a table. It judges nothing: figures depend on the
/// machine and its load. Build it with the `benchmark` preset; arguments choose among the measurements.
#include "benchmark/EngineBenchmark.h"
#include "benchmark/FilterBenchmark.h"
#include "benchmark/Measuring.h"
#include "benchmark/StatusPassBenchmark.h"
#include "benchmark/WindowBenchmark.h"
#include "core/Files.h"
#include "test-host/Privileges.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>

using namespace corvane;

namespace {

// One row of the table that the usage text, the check of the arguments and the run itself all
// read.
struct Measurement {
    const char* name;
    void (*measure)();
    const char* about = ""; // For --help.
};

// The rows run in this order, and a new row needs no change elsewhere to be listed, accepted and
// run.
constexpr Measurement measurements[] = {
    {"engine", benchmark::measureEngine,
     "1 and 100 pages to the printer, and a label's bytes, beside CUPS's stock filter chain"},
    {"filter", benchmark::measureFilter,
     "the raw command filter over 8 MiB bodies, beside 1 MiB of each and a plain pass over the bytes"},
    {"rendering", benchmark::measureRendering,
     "each kind of document; the memory idle, at the peak of 1,000 pages, and after"},
    {"status", benchmark::measureStatusPass, "one status pass over 50 queues"},
    {"window", benchmark::measureWindow, "how soon the first window is up, and how long the window ever waits"},
};

void printUsage() {
    std::cout << "Usage: corvane-benchmark [MEASUREMENT...]\n\n"
                 "Measures Corvane on a test host of its own (as root, or through sudo) and prints what it measured.\n"
                 "It judges nothing: the figures depend on the machine and its load. Without arguments it makes\n"
                 "every measurement; otherwise those named, among:\n\n";
    for (const Measurement& measurement : measurements)
        std::cout << "  " << QString(measurement.name).leftJustified(11).toStdString() << measurement.about << '\n';
    std::cout << "\n  -h, --help shows this, and does nothing else.\n";
}

/// Before the test host is made, so that a mistyped name costs nothing.
[[nodiscard]] bool areKnown(int argc, char** argv) {
    // Starts after the program's own name. Without arguments nothing is checked, and the answer is
    // true.
    for (int index = 1; index < argc; ++index) {
        if (std::ranges::none_of(measurements,
                                 [&](const Measurement& known) { return std::strcmp(known.name, argv[index]) == 0; })) {
            std::cerr << "There is no measurement \"" << argv[index] << "\". corvane-benchmark --help lists them.\n";
            return false;
        }
    }
    return true;
}

void reportLoad() {
    // The first field is the load over the last minute: "0.42 0.30 0.25 1/200 1234" gives "0.42".
    // If the file cannot be read, the load is left blank.
    const QString load = QString(Files::read("/proc/loadavg").value_or("")).section(u' ', 0, 0);
    benchmark::report("Machine", QString::number(QThread::idealThreadCount()) + " cores, load " + load);
}

}

int main(int argc, char** argv) {
    // Help is looked for in all the arguments before any name is checked, so "window --help" and
    // even a mistyped name with -h print the usage and succeed.
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "-h") == 0 || std::strcmp(argv[index], "--help") == 0) {
            printUsage();
            return EXIT_SUCCESS;
        }
    }
    if (!areKnown(argc, argv))
        return EXIT_FAILURE;

    // Entered before anything is measured, as the measurements reach the host through
    // `testhost::Host::local()`.
    testhost::enterTestHost(argv);
    qunsetenv("LD_PRELOAD"); // The simulated USB bus would slow every program that is measured.
    // A write to a pipe or socket whose other end has closed then fails with an error instead of
    // ending the whole benchmark.
    std::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    const QStringList chosen = QCoreApplication::arguments().mid(1);
    try {
        reportLoad();
        // Goes through the table and not through the arguments: "window engine" measures the
        // engine first, and a name given twice is measured once.
        for (const Measurement& measurement : measurements) {
            if (chosen.isEmpty() || chosen.contains(measurement.name))
                measurement.measure();
        }
    } catch (const std::exception& error) {
        // A `require` that fails in a measurement ends here. The lines already printed stand, and
        // the measurements after it are not made.
        std::cerr << "The benchmark stopped: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
