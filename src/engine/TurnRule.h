/// Decides a printer's line: who may join it, and whose turn comes next. This computer's own jobs go ahead of other
/// computers' waiting jobs, another computer's job under way lets them go between its labels, and each other computer
/// holds a bounded part of the line, so that a neighbour's load neither delays a job of this computer beyond the label
/// under way nor keeps it out. Pure; `PrinterTurns` asks it on the engine's main thread.
#pragma once

#include "engine/http/HttpMessage.h"

#include <QHostAddress>
#include <QList>

#include <optional>

namespace corvane::TurnRule {

struct Limits {
    // This computer's own jobs, counted apart from all others'. Without a bound, the jobs that pile up for one stalled
    // printer would take the listener's room from all the others.
    qsizetype localJobs = 128;
    qint64 localBytes = 64'000'000;

    // Other computers' jobs together hold no more than the whole line held before this computer's had a part of
    // their own. A sharing computer's CUPS sends one job at a time for each of its queues, so a few each leave room
    // for several computers; each may have its largest document, but not all of the others' part.
    qsizetype neighbourJobs = 64;
    qint64 neighbourBytes = 64'000'000;
    qsizetype jobsPerNeighbour = 8;
    qint64 bytesPerNeighbour = 50'000'000;
};

/// A job in the line, the one under way included, or one that asks to join it.
struct Entry {
    bool isLocal = false; // Sent from this computer, as the engine's memory bound tells its clients apart.
    QHostAddress from;    // Another computer's address; what it holds is counted by it.
    qint64 bytes = 0;     // What the job holds while it waits.

    [[nodiscard]] static Entry of(const HttpClient& client, qint64 bytes) {
        return {.isLocal = client.isLoopback(), .from = client.address, .bytes = bytes};
    }
};

/// Whether `newcomer` may join the line; false: it is told that too many jobs are waiting, and to try again.
[[nodiscard]] bool admits(const QList<Entry>& line, const Entry& newcomer, const Limits& limits = {});

/// Which of the waiting jobs, in the order in which they joined, has the next turn: this computer's first one, or
/// else the first of all. None when nobody waits.
[[nodiscard]] std::optional<qsizetype> next(const QList<Entry>& waiting);

/// Whether the job under way lets one of the others in the line go before its next label: another computer's job
/// does for this computer's. This computer's own jobs are never cut, and neither are other computers' for each other,
/// so that theirs still go in the order in which they came.
[[nodiscard]] bool givesWay(const Entry& underWay, const QList<Entry>& others);

}
