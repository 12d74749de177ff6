/// How long and how much memory the rendering of one document may take, and what a job is told when it takes more.
/// A document comes from anyone who may print here, and a few kilobytes of PDF can keep a renderer busy for hours.
#pragma once

#include "core/Time.h"

#include <QString>

namespace corvane {

struct RenderBudget {
    /// With which the rendering process ends when it has passed `memoryBytes`.
    static constexpr int memoryExitCode = 3;

    /// A thousand labels take a few seconds; a slow computer may take ten times as long. Counted in processor time,
    /// on the renderer's busiest thread: what the document would take with a core to itself. A busy computer
    /// stretches the clock, not that, and must not refuse a document that renders in a few seconds when it is idle.
    Duration time = 30s;
    /// By the clock, for a renderer that waits instead of working, or is starved of the processor for minutes. The
    /// next job to that printer waits for this at most.
    Duration clockTime = 5min;
    /// What the rendering process may hold. A job of a thousand labels holds about a tenth of it.
    qint64 memoryBytes = 1'000'000'000;

    [[nodiscard]] QString timeExceeded() const;
    [[nodiscard]] QString clockTimeExceeded() const;
    [[nodiscard]] QString memoryExceeded() const;
};

}
