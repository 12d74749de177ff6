/// Decides what to do about a network printer that has stopped answering discovery, and how far to go on another
/// computer's word that one has. Pure.
#pragma once

#include "core/Time.h"

#include <optional>

namespace corvane::FreezeRule {

enum class Verdict { noAction, freeze, offline };

struct Evidence {
    int missedRounds = 0;
    Duration silentFor{};
    bool linkAnswers = false;
    bool queryInFlight = false;         // A printer busy with a query skips discovery.
    bool everAnsweredDiscovery = false; // Some networks never carry our broadcasts.
};

[[nodiscard]] Verdict verdict(const Evidence& evidence);

enum class Step { none, pending, markFrozen, offline };

struct Decision {
    Step step = Step::none;
    std::optional<WallTime> pendingSince; // To be passed in next time.
    bool restartSilence = false;

    bool operator==(const Decision&) const = default;
};

/// A verdict of freeze has to stand for 5 s before it is acted on.
[[nodiscard]] Decision step(Verdict verdict, std::optional<WallTime> pendingSince, WallTime now);

// Anyone on the LAN can say that a printer is frozen, so a peer's word only makes this computer ask the printer, and
// holds for a while after it was last said. A computer that found the freeze itself says so again while it lasts,
// often enough that two of its repetitions may be lost.
inline constexpr Duration ownFreezeRepeat = 30s;
inline constexpr Duration peerFreezeBound = 3 * ownFreezeRepeat;
/// A repetition moves the peer's mark on only after this, so that a flood of them is not a flood of writes.
inline constexpr Duration peerFreezeRenewal = 10s;
/// A printer that was asked and stayed silent is not asked again for this long, so that a line of jobs is not held up
/// by one wait for each.
inline constexpr Duration silentAnswerStands = 10s;

enum class PeerFreeze {
    lapsed, // As good as none.
    holds,  // This computer has lately asked the printer, which stayed silent.
    ask,    // The printer is to be asked before the mark keeps anything out.
};

struct PeerMark {
    WallTime heard;                      // The latest report that moved the mark on.
    std::optional<WallTime> lastSilence; // When this computer last asked the printer and had no answer.
};

/// A clock set back or forward counts as the time passed, so that no mark outlasts its bound on a wrong clock.
[[nodiscard]] PeerFreeze judge(const PeerMark& mark, WallTime now);

/// Whether a repeated report is to move the mark on.
[[nodiscard]] bool renews(WallTime heard, WallTime now);

}
