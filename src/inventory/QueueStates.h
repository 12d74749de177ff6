/// Each queue's state and description, from one run of `lpstat -l -p` however many queues there are.
#pragma once

#include "core/PrinterRecords.h"

#include <QHash>

#include <optional>

namespace corvane {

class CupsTools;

struct QueueState {
    PrinterConnectionStatus status = PrinterConnectionStatus::unknown; // Offline for a queue that is disabled.
    QString description;                                               // Possibly empty.
    /// For a disabled queue, why CUPS stopped it, as `lpstat` says it: "Paused" when its stopper gave no reason, and
    /// possibly empty. Nothing for an enabled queue.
    std::optional<QString> stopReason;

    bool operator==(const QueueState&) const = default;
};

using QueueStates = QHash<QString, QueueState>; // By queue name.

[[nodiscard]] QueueStates parseQueueStates(const QString& text);

/// Nothing when CUPS could not be asked. Blocks.
[[nodiscard]] std::optional<QueueStates> readQueueStates(CupsTools& tools);

/// Whether the queue is stopped while it holds jobs, or CUPS cannot tell. Such a queue is the user's to resume: CUPS
/// stops a queue on the job under way when its backend fails and keeps that job, which resuming the queue sends again
/// from its start, though part of it may have printed. Blocks.
[[nodiscard]] bool isStoppedOnJobs(CupsTools& tools, const QString& queue);

}
