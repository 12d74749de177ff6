#include "link/FreezeRule.h"

namespace corvane::FreezeRule {

Verdict verdict(const Evidence& evidence) {
    if (evidence.missedRounds <= 3 || evidence.silentFor < 30s || evidence.queryInFlight)
        return Verdict::noAction;
    if (!evidence.linkAnswers)
        return Verdict::offline;
    return evidence.everAnsweredDiscovery ? Verdict::freeze : Verdict::noAction;
}

Decision step(Verdict verdict, std::optional<WallTime> pendingSince, WallTime now) {
    if (verdict == Verdict::noAction)
        return {};
    if (verdict == Verdict::offline)
        return {.step = Step::offline, .restartSilence = true};
    if (pendingSince && now - *pendingSince >= 5s)
        return {.step = Step::markFrozen};
    return {.step = Step::pending, .pendingSince = pendingSince.value_or(now)};
}

}
