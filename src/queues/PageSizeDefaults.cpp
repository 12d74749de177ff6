/*
 * Works out from a queue's PPD which default it should have, and calls lpadmin only when there is
 * something to change. Fixing a default needs the PPD alone; remembering a printed size first
 * finds the queues by the key in their URI and waits for each to fall idle. Failures are logged
 * and not returned, so a caller does not learn of them.
 */
#include "queues/PageSizeDefaults.h"

#include "core/Compose.h"
#include "core/Logger.h"
#include "link/EngineURI.h"
#include "platform/PrintSystem.h"
#include "queues/CupsTools.h"
#include "queues/EngineServing.h"
#include "queues/PPDText.h"
#include "queues/QueueOwnership.h"

namespace corvane {

namespace {

constexpr char logModule[] = "LabelSize";
constexpr qsizetype excerptLength = 160;

CommandResult setPageSize(CupsTools& tools, const QString& queue, const QString& size) {
    return tools.lpadmin({"-p", queue, "-o", "PageSize=" + size});
}

}

void PageSizeDefaults::fixDefaultPageSize(const QString& queue) {
    const auto size = defaultPageSizeFix(m_printSystem.queuePPD(queue).text());
    if (!size)
        return;
    if (const CommandResult result = setPageSize(m_tools, queue, *size); result.succeeded())
        Logger::info(
            logModule,
            compose("{}: default paper size set to {} (CUPS could not match the unsuffixed default)", queue, *size));
    else
        Logger::warn(logModule, compose("{}: setting default paper size {} failed (exit {}): {}", queue, *size,
                                        result.exitCode, result.excerpt(excerptLength)));
}

void PageSizeDefaults::fixAllEngineQueueDefaults() {
    // When CUPS cannot list its queues, the list counts as empty and nothing is changed.
    for (const CupsQueue& queue : m_ownership.engineQueues(m_tools.listQueues().value_or(QueueList())))
        fixDefaultPageSize(queue.name);
}

void PageSizeDefaults::rememberLastPageSize(const QString& key, QSizeF points) {
    for (const CupsQueue& queue : m_tools.listQueues().value_or(QueueList())) {
        // Several queues may carry the same key. They are taken one after the other, each with its
        // own wait, so two busy ones can hold the worker for about a minute.
        const auto target = queue.uri.contains(":6311/ipp/print/") ? EngineURI::parse(queue.uri) : std::nullopt;
        if (target && queueKey(target->serial, target->transport) == key)
            rememberFor(queue.name, points);
    }
}

void PageSizeDefaults::rememberFor(const QString& queue, QSizeF points) {
    const QString ppd = m_printSystem.queuePPD(queue).text();
    const auto size = pageSizeName(ppd, points);
    // Settled before the wait, so that a size which the PPD does not offer, or which is the
    // default already, costs neither the wait nor an lpadmin call.
    if (!size || currentDefaultPageSize(ppd) == size)
        return;
    if (!waitUntilIdle(queue)) {
        Logger::info(logModule, compose("{}: default paper size left as it is — the queue is still printing", queue));
        return;
    }
    if (const CommandResult result = setPageSize(m_tools, queue, *size); result.succeeded())
        Logger::info(logModule, compose("{}: default paper size is now {} (last size printed)", queue, *size));
    else
        Logger::warn(logModule, compose("{}: remembering paper size {} failed (exit {}): {}", queue, *size,
                                        result.exitCode, result.excerpt(excerptLength)));
}

bool PageSizeDefaults::waitUntilIdle(const QString& queue) {
    // The queue is looked at before the deadline is tested, so an idle one is not delayed at all.
    for (const Deadline deadline(m_clock, idleWait);; m_clock.sleepFor(1s)) {
        const CommandResult jobs = m_tools.lpstat({"-o", queue});
        // A failed lpstat counts as busy, since empty output then does not show that no job is
        // left.
        if (jobs.succeeded() && jobs.output.trimmed().isEmpty())
            return true;
        if (deadline.hasPassed())
            return false;
    }
}

}
