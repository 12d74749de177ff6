/// Decides what to do about a network printer that has stopped answering discovery. Pure.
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

}
