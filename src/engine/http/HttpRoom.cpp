#include "engine/http/HttpRoom.h"

#include <algorithm>
#include <tuple>

namespace corvane::HttpRoom {

namespace {

bool isNeighbour(const Occupant& occupant) {
    return !occupant.isLoopback;
}

/// Of the occupants that `mayGo` lets go, the one for which `rank` is lowest.
std::optional<qsizetype> firstToGo(const QList<Occupant>& occupants, const auto& mayGo, const auto& rank) {
    std::optional<qsizetype> found;
    for (qsizetype index = 0; index < occupants.size(); ++index) {
        if (mayGo(occupants[index]) && (!found || rank(occupants[index]) < rank(occupants[*found])))
            found = index;
    }
    return found;
}

}

Admission admit(const QList<Occupant>& occupants, bool newcomerIsLoopback, const HttpLimits& limits) {
    const bool isFull = occupants.size() >= limits.connections;
    const bool isNeighbourFull =
        !newcomerIsLoopback && std::ranges::count_if(occupants, isNeighbour) >= limits.neighbourConnections;
    if (!isFull && !isNeighbourFull)
        return {};

    // Other computers' clients go first, the one that has waited longest first; and another computer's client takes
    // the place of no client of this computer.
    const auto oldest = firstToGo(
        occupants,
        [&](const Occupant& occupant) {
            return !occupant.isBeingServed && (newcomerIsLoopback || isNeighbour(occupant));
        },
        [](const Occupant& occupant) { return std::tuple(occupant.isLoopback, occupant.waitingSince); });
    return {.admits = oldest.has_value(), .closes = oldest};
}

std::optional<qsizetype> toRefuse(const QList<Occupant>& occupants, const HttpLimits& limits) {
    qsizetype held = 0;
    qsizetype heldByNeighbours = 0;
    for (const Occupant& occupant : occupants) {
        held += occupant.bytesHeld;
        heldByNeighbours += isNeighbour(occupant) ? occupant.bytesHeld : 0;
    }

    // Those who hold most and are not being served pay for it, other computers' clients before this computer's: what
    // they send and have not been answered for, and what they have been answered and leave unread.
    const auto largest = [&](bool neighboursOnly) {
        return firstToGo(
            occupants,
            [&](const Occupant& occupant) {
                return !occupant.isBeingServed && occupant.bytesHeld > 0 && (!neighboursOnly || isNeighbour(occupant));
            },
            [](const Occupant& occupant) { return std::tuple(occupant.isLoopback, -occupant.bytesHeld); });
    };
    if (heldByNeighbours > limits.neighbourBytes) {
        if (const auto neighbour = largest(true))
            return neighbour;
    }
    return held > limits.bytes ? largest(false) : std::nullopt;
}

}
