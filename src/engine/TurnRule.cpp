/*
 * Sums up the jobs and bytes a group of entries would hold once a newcomer has joined, and weighs
 * the sums against the limits; turns are chosen by whether an entry is local. Nothing is kept
 * between calls: the caller passes the line as it stands and acts on the result itself.
 */
#include "engine/TurnRule.h"

#include <algorithm>

namespace corvane::TurnRule {

namespace {

struct Load {
    qsizetype jobs = 0;
    qint64 bytes = 0;

    [[nodiscard]] bool isWithin(qsizetype maxJobs, qint64 maxBytes) const {
        return jobs <= maxJobs && bytes <= maxBytes;
    }
};

/// What the line would hold of those jobs, with the newcomer.
template <typename Belongs>
Load loadWith(const QList<Entry>& line, const Entry& newcomer, Belongs belongs) {
    // The newcomer counts from the start, and the bounds are inclusive: with 7 jobs of one
    // neighbour in line it makes 8, which the default limit of 8 lets in; with 8 it makes 9.
    Load load{.jobs = 1, .bytes = newcomer.bytes};
    for (const Entry& entry : line) {
        if (belongs(entry)) {
            ++load.jobs;
            load.bytes += entry.bytes;
        }
    }
    return load;
}

}

bool admits(const QList<Entry>& line, const Entry& newcomer, const Limits& limits) {
    if (newcomer.isLocal) // Other computers' jobs never take this computer's room.
        return loadWith(line, newcomer, [](const Entry& entry) { return entry.isLocal; })
            .isWithin(limits.localJobs, limits.localBytes);
    const Load neighbours = loadWith(line, newcomer, [](const Entry& entry) { return !entry.isLocal; });
    const Load own =
        loadWith(line, newcomer, [&](const Entry& entry) { return !entry.isLocal && entry.from == newcomer.from; });
    return neighbours.isWithin(limits.neighbourJobs, limits.neighbourBytes) &&
           own.isWithin(limits.jobsPerNeighbour, limits.bytesPerNeighbour);
}

std::optional<qsizetype> next(const QList<Entry>& waiting) {
    if (waiting.isEmpty())
        return std::nullopt;
    const auto local = std::ranges::find_if(waiting, &Entry::isLocal);
    // An index into `waiting` as passed: remote, remote, local gives 2; remote, remote gives 0.
    return local == waiting.end() ? 0 : local - waiting.begin();
}

bool givesWay(const Entry& underWay, const QList<Entry>& others) {
    return !underWay.isLocal && std::ranges::any_of(others, &Entry::isLocal);
}

}
