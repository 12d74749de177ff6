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

#include <csignal>
#include <iostream>

using namespace corvane;

namespace {

constexpr std::pair<const char*, void (*)()> measurements[] = {
    {"engine", benchmark::measureEngine},       {"filter", benchmark::measureFilter},
    {"rendering", benchmark::measureRendering}, {"status", benchmark::measureStatusPass},
    {"window", benchmark::measureWindow},
};

void reportLoad() {
    const QString load = QString(Files::read("/proc/loadavg").value_or("")).section(u' ', 0, 0);
    benchmark::report("Machine", QString::number(QThread::idealThreadCount()) + " cores, load " + load);
}

}

int main(int argc, char** argv) {
    testhost::enterTestHost(argv);
    qunsetenv("LD_PRELOAD"); // The simulated USB bus would slow every program that is measured.
    std::signal(SIGPIPE, SIG_IGN);
    const QCoreApplication application(argc, argv);
    const QStringList chosen = QCoreApplication::arguments().mid(1);
    QStringList known;
    for (const auto& measurement : measurements)
        known.append(measurement.first);
    for (const QString& name : chosen) {
        if (!known.contains(name)) {
            std::cerr << "There is no measurement \"" << name.toStdString()
                      << "\". Choose among: " << known.join(", ").toStdString() << " (none for all of them).\n";
            return EXIT_FAILURE;
        }
    }

    try {
        reportLoad();
        for (const auto& [name, measure] : measurements) {
            if (chosen.isEmpty() || chosen.contains(name))
                measure();
        }
    } catch (const std::exception& error) {
        std::cerr << "The benchmark stopped: " << error.what() << '\n';
        return EXIT_FAILURE;
    }
}
