// Tries the raw command filter against the simulated printer with many generated streams, and prints the figure:
// `corvane-filter-sweep [streams] [seed]`. Exits 1 when the two disagree on any stream.
#include "filter-sweep/Agreement.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int streams = argc > 1 ? std::atoi(argv[1]) : 200'000;
    const auto seed = static_cast<quint32>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    QElapsedTimer timer;
    timer.start();
    const corvane::sweep::Tally tally = corvane::sweep::sweep(seed, streams);
    for (qsizetype index = 0; index < tally.disagreements.size() && index < 20; ++index)
        std::printf("%s\n  → %s\n", tally.disagreements[index].constData(), qPrintable(tally.effects[index]));
    std::printf("%d streams and pairs checked from seed %u, %d passed the filter, %lld disagreements, %.1f s\n",
                tally.streams, seed, tally.passed, static_cast<long long>(tally.disagreements.size()),
                double(timer.elapsed()) / 1000);
    return tally.disagreements.isEmpty() ? 0 : 1;
}
