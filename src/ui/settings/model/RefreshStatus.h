/// What the strip at the top of the Settings tab says about the age of the report and about reading it again. Pure.
#pragma once

#include "core/Time.h"

#include <QString>

#include <optional>

namespace corvane {

struct RefreshStatus {
    bool isOnline = false;
    bool isRefreshing = false;
    std::optional<WallTime> lastRefreshed;
    std::chrono::seconds cooldown{};
    WallTime now;

    [[nodiscard]] QString age() const;

    /// Empty when there is nothing to count down.
    [[nodiscard]] QString countdown() const;
    [[nodiscard]] static QString countdownHelp();

    [[nodiscard]] bool canRefresh() const { return isOnline && !isRefreshing && cooldown <= 0s; }
    [[nodiscard]] QString refreshHelp() const;
};

}
