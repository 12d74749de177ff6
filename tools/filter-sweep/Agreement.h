/// Tries the raw command filter against the simulated printer, which reads the bytes in its own way: whatever the
/// filter lets go, the printer, reading it after the relay's parser reset, must do nothing with but print labels. Its
/// whole state is compared before and after, as it stands, with nothing put back first: every setting and what its
/// configuration report shows, its network and Bluetooth set-up, files and stored graphics, firmware, restarts, tools
/// run, lights, replies, and whether it still waits for an image's bytes. One thread.
#pragma once

#include <QByteArrayList>
#include <QString>

namespace corvane::sweep {

/// What the printer did beyond printing labels with the jobs, one after the other; empty when nothing.
[[nodiscard]] QString effectsOf(const QByteArrayList& jobs);

/// How many labels the printer printed with the jobs.
[[nodiscard]] int labelsOf(const QByteArrayList& jobs);

struct Tally {
    int streams = 0;              // Single streams, and streams cut into jobs.
    int passed = 0;               // Those that the filter let go: a stream, or all jobs of a cut one.
    int labelPrograms = 0;        // Plain label programs that the filter must let go, which print.
    QByteArrayList disagreements; // Let go, and yet the printer did more than print: each job, percent-encoded.
    QStringList effects;          // What it did, for each of those.
    int onlyLabelSetUp = 0;       // Of those, how many only left the set-up that a label program may carry.
    QByteArrayList refusedLabels; // Plain label programs that the filter refused, or that printed nothing.
};

/// `streams` streams and as many cut into two to four jobs, and a plain label program every few, from `seed` on.
[[nodiscard]] Tally sweep(quint32 seed, int streams);

}
