/// The rule by which a process believes the sequence numbers of another process on the LAN. Pure; `ClaimLedger` keeps
/// one mark for each peer.
///
/// A sequence number orders what one process says, so that a late copy of a claim does not revive it once it was
/// released. Anyone can write any identity and sequence into a datagram, and from any source address, so a number is
/// believed only as far ahead as its sender could have counted since it was last heard; one far ahead is dropped and
/// does not move the mark. What a forger can still do is move the mark by that much; the peer's own datagrams then
/// come in below it, in order, which late copies do not, and a few of them put the mark back where they are.
#pragma once

#include "core/Time.h"

#include <optional>

namespace corvane {

struct PeerSequence {
    /// More than an honest process sends, with its answers to a flood, on a busy LAN.
    static constexpr qint64 mostPerSecond = 100;
    /// For datagrams that were sent together and lost together.
    static constexpr qint64 slack = 16;
    /// Rising datagrams below the mark that show it was not the peer's own.
    static constexpr int recoveryRun = 3;

    qint64 mark = 0;
    std::optional<qint64> lastBelow; // Of the run of rising datagrams below the mark.
    int run = 0;

    /// Whether a datagram numbered `sequence` is news, when the last one believed came `sinceHeard` ago. Moves the
    /// mark when it is.
    [[nodiscard]] bool admit(qint64 sequence, Duration sinceHeard);

    /// The most that the mark may rise after that long.
    [[nodiscard]] static qint64 mostStep(Duration sinceHeard);
};

}
