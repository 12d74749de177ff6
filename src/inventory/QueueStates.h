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

    bool operator==(const QueueState&) const = default;
};

using QueueStates = QHash<QString, QueueState>; // By queue name.

[[nodiscard]] QueueStates parseQueueStates(const QString& text);

/// Nothing when CUPS could not be asked. Blocks.
[[nodiscard]] std::optional<QueueStates> readQueueStates(CupsTools& tools);

}
