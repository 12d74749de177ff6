/*
 * Checks the two decisions about a crowded listener as plain functions over a list of occupants,
 * with no sockets or clock. `toRefuse` picks whose memory to take back, and `admit` says whether a
 * newcomer gets in and whose connection closes for it. Both name an occupant by its index in the
 * list, or nobody, and both spare who is being served.
 */
#include "engine/http/HttpRoom.h"

#include "kit/Sandbox.h"

namespace corvane::test {

namespace {

using HttpRoom::Occupant;

constexpr HttpLimits limits{.connections = 6, .bytes = 1000, .neighbourConnections = 4, .neighbourBytes = 400};

enum class Doing { reading, served, replying };

/// A client of this computer or of another; the lower `since`, the longer it has waited.
Occupant client(bool isLoopback, qsizetype bytes, Doing doing = Doing::reading, int since = 0) {
    // Only `served` makes a difference: an occupant that is replying equals one that is reading,
    // so an answer left unread can be refused or closed like an unfinished request.
    return {.isLoopback = isLoopback,
            .isBeingServed = doing == Doing::served,
            .bytesHeld = bytes,
            .waitingSince = SteadyTime() + std::chrono::seconds(since)};
}

Occupant local(qsizetype bytes, Doing doing = Doing::reading, int since = 0) {
    return client(true, bytes, doing, since);
}

Occupant neighbour(qsizetype bytes, Doing doing = Doing::reading, int since = 0) {
    return client(false, bytes, doing, since);
}

TEST(HttpRoomTest, MemoryIsTakenBackFromOtherComputersFirstAndLargestFirst) {
    struct Case {
        const char* what;
        QList<Occupant> occupants;
        std::optional<qsizetype> refused;
    };
    // 590 + 400 is 990, and 400 is just what other computers may hold, so nobody goes. With 200 +
    // 300 they pass 400 and the larger, index 2, goes; with 350 being served, 60 is the largest
    // left. At 700 + 50 + 320 only the common bound is passed, yet 320 goes and not the larger
    // 700. Of two equal answers of 300 the first goes.
    const Case cases[] = {
        {"within both bounds", {local(590), neighbour(400), neighbour(0)}, std::nullopt},
        {"other computers past their part", {local(100), neighbour(200), neighbour(300), local(0)}, 2},
        {"whose largest is being served", {neighbour(350, Doing::served), neighbour(60), neighbour(10)}, 1},
        {"whose largest is an answer left unread", {neighbour(60), neighbour(350, Doing::replying), local(600)}, 1},
        {"all past the bound, by other computers' answers",
         {local(500), neighbour(300, Doing::replying), neighbour(300, Doing::replying)},
         1},
        {"all past the bound, by a larger local request", {local(700), neighbour(50), neighbour(320)}, 2},
        {"by local requests alone", {local(500), local(600), neighbour(0)}, 1},
        {"by a local answer left unread", {local(400), local(700, Doing::replying)}, 1},
        {"with others' requests all being served", {neighbour(390, Doing::served), local(620)}, 1},
        {"with none that may be refused", {local(700, Doing::served), neighbour(600, Doing::served)}, std::nullopt},
    };
    for (const Case& each : cases)
        EXPECT_EQ(HttpRoom::toRefuse(each.occupants, limits), each.refused) << each.what;
}

TEST(HttpRoomTest, AClientOfAnotherComputerNeverTakesTheConnectionOfOneOfThisComputer) {
    struct Case {
        const char* what;
        QList<Occupant> occupants;
        bool newcomerIsLoopback;
        HttpRoom::Admission admission;
    };
    // Index 3 goes before index 1, having waited since 3 and not 5; the local ones at 0 and 4 have
    // waited longer still but are passed over.
    const QList<Occupant> full{local(0, Doing::reading, 1),
                               neighbour(0, Doing::reading, 5),
                               local(0, Doing::served),
                               neighbour(0, Doing::reading, 3),
                               local(0),
                               neighbour(0, Doing::served)};
    // The one neighbour is being served, so a local client has to go for a local newcomer: index
    // 1, the first of four that have waited since 0. A newcomer from another computer is turned
    // away instead.
    const QList<Occupant> fullOfLocals{local(0, Doing::reading, 1), local(0), local(0), local(0), local(0),
                                       neighbour(0, Doing::served)};
    // Four neighbours fill their part while two of the six connections are free, so only a further
    // neighbour costs one its place.
    const QList<Occupant> neighbourFull{neighbour(0, Doing::served), neighbour(0, Doing::replying, 4),
                                        neighbour(0, Doing::reading, 2), neighbour(0, Doing::served)};
    const Case cases[] = {
        {"room for anyone", {local(0), neighbour(0)}, false, {}},
        {"full, for this computer", full, true, {.closes = 3}},
        {"full, for another", full, false, {.closes = 3}},
        {"full of this computer's, for this computer", fullOfLocals, true, {.closes = 1}},
        {"full of this computer's, for another", fullOfLocals, false, {.admits = false}},
        {"others' part full, for this computer", neighbourFull, true, {}},
        {"others' part full, for another", neighbourFull, false, {.closes = 2}},
        {"all served", QList<Occupant>(6, local(0, Doing::served)), true, {.admits = false}},
    };
    for (const Case& each : cases) {
        const HttpRoom::Admission admission = HttpRoom::admit(each.occupants, each.newcomerIsLoopback, limits);
        EXPECT_EQ(admission.admits, each.admission.admits) << each.what;
        EXPECT_EQ(admission.closes, each.admission.closes) << each.what;
    }
}

}

}
