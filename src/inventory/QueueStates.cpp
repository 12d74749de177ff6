#include "inventory/QueueStates.h"

#include "core/Text.h"
#include "queues/CupsTools.h"
#include "queues/QueueStop.h"

namespace corvane {

namespace {

/// From the words after the queue's name. The name and the reason for a stop may say "idle" or "printing" too.
PrinterConnectionStatus statusOf(const QString& words) {
    if (words.startsWith("is idle") || words.startsWith("now printing"))
        return PrinterConnectionStatus::online;
    return words.startsWith("disabled") ? PrinterConnectionStatus::offline : PrinterConnectionStatus::unknown;
}

}

QueueStates parseQueueStates(const QString& text) {
    QueueStates states;
    QString queue;
    for (const QString& line : nonEmptyLines(text)) {
        if (line.startsWith("printer ")) {
            queue = line.section(u' ', 1, 1);
            states[queue].status = statusOf(line.section(u' ', 2));
        } else if (!queue.isEmpty() && line.contains("Description:")) {
            if (const QString description = trimmedBlanks(line.section("Description:", -1)); !description.isEmpty())
                states[queue].description = description;
        }
    }
    for (const auto& [name, stop] : QueueStop::parse(text).asKeyValueRange()) {
        if (stop.isStopped && states.contains(name))
            states[name].stopReason = stop.message;
    }
    return states;
}

std::optional<QueueStates> readQueueStates(CupsTools& tools) {
    const auto text = tools.lpstatOfAllQueues({"-l", "-p"});
    return text ? std::optional(parseQueueStates(*text)) : std::nullopt;
}

bool isStoppedOnJobs(CupsTools& tools, const QString& queue) {
    const auto state = tools.queueStop(queue);
    return (!state || state->isStopped) && tools.holdsJobs(queue) != false;
}

}
