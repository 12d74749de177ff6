/// Decides which client gives way when the engine runs out of connections or of memory for requests and answers. This
/// computer's own clients come first: other computers share a part of each bound, and none of their requests, nor any
/// answer that they leave unread, ever costs a client of this computer its place. Pure; the listener asks it on the
/// main thread.
#pragma once

#include "core/Clock.h"

#include <QList>

#include <optional>

namespace corvane {

struct HttpLimits {
    qsizetype connections = 512;
    qsizetype bytes = 160'000'000; // Of all requests and answers together, as their buffers hold them.

    // What other computers' clients may have of these together. Their part of the memory takes one document of the
    // largest size and more, and leaves this computer's clients room for theirs with plenty to spare.
    qsizetype neighbourConnections = 384;
    qsizetype neighbourBytes = 64'000'000;
};

namespace HttpRoom {

/// One connection, as the rule sees it.
struct Occupant {
    bool isLoopback = false;
    bool isBeingServed = false; // Never given up for another.
    qsizetype bytesHeld = 0;
    SteadyTime waitingSince;
};

/// What becomes of a client that connects.
struct Admission {
    bool admits = true;
    std::optional<qsizetype> closes; // The occupant that makes room for it.
};

[[nodiscard]] Admission admit(const QList<Occupant>& occupants, bool newcomerIsLoopback, const HttpLimits& limits);

/// The occupant whose request is to be refused, or whose answer is to be dropped with its connection, to bring the
/// memory that requests and answers hold within the bounds; none when they are within them, or when nobody may be
/// made to give way. Asked again until it answers none.
[[nodiscard]] std::optional<qsizetype> toRefuse(const QList<Occupant>& occupants, const HttpLimits& limits);

}

}
