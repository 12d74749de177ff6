/*
 * Turns observations and times into decisions, with no clock or memory of its own: the caller
 * passes `now` and hands back the `pendingSince` of the last decision. `verdict` weighs the
 * evidence and `step` makes an action of it, while `judge` and `renews` deal with a peer's report.
 */
#include "link/FreezeRule.h"

namespace corvane::FreezeRule {

namespace {

Duration between(WallTime earlier, WallTime later) {
    return std::chrono::abs(later - earlier);
}

}

Verdict verdict(const Evidence& evidence) {
    // Takes both a fourth missed round and 30 s of silence to go further.
    if (evidence.missedRounds <= 3 || evidence.silentFor < 30s || evidence.queryInFlight)
        return Verdict::noAction;
    if (!evidence.linkAnswers)
        return Verdict::offline;
    return evidence.everAnsweredDiscovery ? Verdict::freeze : Verdict::noAction;
}

Decision step(Verdict verdict, std::optional<WallTime> pendingSince, WallTime now) {
    // The empty decision also clears `pendingSince`, so a freeze that was interrupted has to stand
    // its 5 s anew.
    if (verdict == Verdict::noAction)
        return {};
    if (verdict == Verdict::offline)
        return {.step = Step::offline, .restartSilence = true};
    if (pendingSince && now - *pendingSince >= 5s)
        return {.step = Step::markFrozen};
    return {.step = Step::pending, .pendingSince = pendingSince.value_or(now)};
}

PeerFreeze judge(const PeerMark& mark, WallTime now) {
    if (between(mark.heard, now) >= peerFreezeBound)
        return PeerFreeze::lapsed;
    // An answer that was missed before the latest report says nothing about what the report says now.
    const bool isSilenceFresh =
        mark.lastSilence && *mark.lastSilence >= mark.heard && between(*mark.lastSilence, now) < silentAnswerStands;
    return isSilenceFresh ? PeerFreeze::holds : PeerFreeze::ask;
}

bool renews(WallTime heard, WallTime now) {
    return between(heard, now) >= peerFreezeRenewal;
}

}
