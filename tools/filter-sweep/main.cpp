// Tries the raw command filter against the simulated printer with many generated streams, prints the figure, and times
// the filter over the largest body that the relay takes: `corvane-filter-sweep [streams] [seed]`. Exits 1 when the
// filter and the printer disagree on any stream.
#include "filter-sweep/Agreement.h"
#include "share/RawCommandFilter.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr qsizetype largestBody = 8 * 1024 * 1024;

/// The slowest of three readings of each kind of body, in milliseconds.
void timeTheFilter() {
    const QByteArray line = "TEXT 10,10,\"3\",0,1,1,\"Parcel 1234567\"\r\n";
    const QByteArray field = "^FO10,10^A0N,30,30^FDParcel 1234567^FS";
    const std::pair<const char*, QByteArray> bodies[] = {
        {"TSPL text lines", line.repeated(largestBody / line.size())},
        {"ZPL fields", "^XA" + field.repeated(largestBody / field.size() - 1) + "^XZ"},
        {"one BITMAP", "CLS\r\nBITMAP 0,0,4000,2097,0," + QByteArray(4000 * 2097, '\x1b') + "\r\nPRINT 1\r\n"},
        {"one ZPL comment", "^XA^FX" + QByteArray(largestBody - 10, 'x') + "^XZ"},
        {"one ZPL picture in text", "^XA^GFA,4194000,4194000,100," + QByteArray(8388000, 'F') + "^FS^XZ"},
        // The most commands that a body can hold, each as short as the languages allow.
        {"TSPL CLS lines", QByteArray("CLS\n").repeated(largestBody / 4)},
        {"ZPL ^FS", "^XA" + QByteArray("^FS").repeated(largestBody / 3 - 2) + "^XZ"},
        {"ZPL ^A0", "^XA" + QByteArray("^A0").repeated(largestBody / 3 - 2) + "^XZ"},
        {"ZPL ^GFB images of one byte", "^XA" + QByteArray("^GFB,1,1,1,x").repeated(largestBody / 12 - 1) + "^XZ"},
    };
    for (const auto& [name, body] : bodies) {
        qint64 slowest = 0;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer timer;
            timer.start();
            const bool passes = !corvane::RawCommandFilter::check(body);
            slowest = std::max(slowest, timer.nsecsElapsed());
            if (!passes)
                std::printf("%s: refused\n", name);
        }
        std::printf("%.1f MiB of %s read in %.1f ms\n", double(body.size()) / (1024 * 1024), name,
                    double(slowest) / 1e6);
    }
}

}

int main(int argc, char** argv) {
    const int streams = argc > 1 ? std::atoi(argv[1]) : 4'000'000;
    const auto seed = static_cast<quint32>(argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1);
    timeTheFilter();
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
