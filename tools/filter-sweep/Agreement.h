/// Tries the raw command filter against the simulated printer, which reads the bytes in its own way: whatever the
/// filter lets go, the printer, reading it as the relay sends it (after its parser reset, and followed by what puts
/// back the set-up that it changes), must do nothing with but print labels. Its whole state is compared before and
/// after, as it stands, with nothing reset by the sweep: every setting and what its
/// configuration report shows, its network and Bluetooth set-up, files and stored graphics, firmware, restarts, tools
/// run, lights, replies, and whether it still waits for an image's bytes. One thread.
#pragma once

#include <QByteArrayList>
#include <QString>

namespace corvane::sweep {

/// What the printer did beyond printing labels with the jobs, one after the other; empty when nothing.
[[nodiscard]] QString effectsOf(const QByteArrayList& jobs);

/// A stream that the filter let go, percent-encoded job by job, and what the printer did beyond printing.
struct Disagreement {
    QByteArray jobs;
    QString effects;
    qsizetype size = 0; // Of the jobs, as they were sent.
};

struct Tally {
    static constexpr qsizetype mostExamples = 20;

    int streams = 0;        // Single streams, streams cut into jobs, and plain label programs.
    int passed = 0;         // Those that the relay let go: a stream, or all jobs of a cut one.
    int labelPrograms = 0;  // Of the streams, plain label programs, which the filter must let go and which print.
    int disagreements = 0;  // Let go, and yet the printer did more than print.
    int onlyLabelSetUp = 0; // Of those, how many only left the set-up that a label program may carry.
    int labelsRefused = 0;  // Plain label programs that the filter refused, or that printed nothing.

    QList<Disagreement> beyondSetUp; // The first of the others.
    QList<Disagreement> setUp;       // The shortest of those that only left the set-up.
    QByteArrayList refusedLabels;    // The first of those.
};

/// `streams` streams and as many cut into two to four jobs, and a plain label program every few, from `seed` on.
[[nodiscard]] Tally sweep(quint32 seed, int streams);

}
