/// Tries the raw command filter against the simulated printer, which reads the bytes in its own way: whatever the
/// filter lets go, the printer, reading it after the relay's parser reset, must do nothing with but print labels. It
/// changes no setting beyond a label's own set-up, runs no tool, stores or deletes no file, installs no firmware, does
/// not restart, sends no reply and obeys no command that the filter denies. One thread.
#pragma once

#include <QByteArrayList>
#include <QString>

namespace corvane::sweep {

/// What the printer did beyond printing labels with the jobs, one after the other; empty when nothing.
[[nodiscard]] QString effectsOf(const QByteArrayList& jobs);

struct Tally {
    int streams = 0;              // Single streams, and streams cut into two jobs.
    int passed = 0;               // Those that the filter let go: a stream, or both jobs of a pair.
    QByteArrayList disagreements; // Let go, and yet the printer did more than print: each job, percent-encoded.
    QStringList effects;          // What it did, for each of those.
};

/// `streams` streams and as many pairs, from `seed` on.
[[nodiscard]] Tally sweep(quint32 seed, int streams);

}
