// Tries the raw command filter against the simulated printer with many generated streams and prints the figure:
// `corvane-filter-sweep [streams] [seed]`. Exits 1 when the filter and the printer disagree on any stream. How fast the
// filter reads is measured by `corvane-benchmark filter`.
#include "filter-sweep/Agreement.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const int streams = argc > 1 ? std::atoi(argv[1]) : 4'000'000;
    const auto seed = static_cast<quint32>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    QElapsedTimer timer;
    timer.start();
    const corvane::sweep::Tally tally = corvane::sweep::sweep(seed, streams);
    for (const auto& [examples, what] : {std::pair(tally.beyondSetUp, "The shortest disagreements"),
                                         std::pair(tally.setUp, "The shortest that only left a label's set-up")}) {
        if (!examples.isEmpty())
            std::printf("%s:\n", what);
        for (const corvane::sweep::Disagreement& example : examples)
            std::printf("%s\n  → %s\n", example.jobs.constData(), qPrintable(example.effects));
    }
    for (const QByteArray& jobs : tally.refusedLabels)
        std::printf("A label program that did not print: %s\n", jobs.left(300).constData());
    std::printf("%d streams checked from seed %u (%d of them cut into two to four jobs, %d plain label programs), %d "
                "passed the filter, %d disagreements (%d of them only the label's own set-up left behind); %d label "
                "programs did not print; %.1f s\n",
                tally.streams, seed, streams, tally.labelPrograms, tally.passed, tally.disagreements,
                tally.onlyLabelSetUp, tally.labelsRefused, double(timer.elapsed()) / 1000);
    return tally.disagreements == 0 && tally.labelsRefused == 0 ? 0 : 1;
}
