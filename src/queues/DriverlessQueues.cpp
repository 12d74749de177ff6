/*
 * Runs lpadmin and then looks for proof that the driver exists. Both public methods go through
 * lpadminDriverless: it notes the old PPD, runs the command, polls in awaitDriver, and after a
 * failure of either step falls back to a PPD generated here. What the public methods read of the
 * queue beforehand, its existence or its stop, decides what they undo or restore afterwards.
 */
#include "queues/DriverlessQueues.h"

#include "core/Compose.h"
#include "core/Files.h"
#include "core/Logger.h"
#include "core/Text.h"
#include "platform/PrintSystem.h"
#include "platform/SystemWords.h"

#include <QDir>
#include <QScopeGuard>

namespace corvane {

namespace {

constexpr Duration driverWait = 10s;
// Shorter, because a rebuilt driver with the same content never shows as a change, however long
// the wait.
constexpr Duration rebuiltDriverWait = 3s;
constexpr Duration pollInterval = 100ms;
constexpr Duration generatorTimeout = 20s;
constexpr qsizetype excerptLength = 160;

bool isBuiltByCups(const QueuePPD& ppd) {
    return ppd.isFound() && ppd.content.contains("IPP Everywhere");
}

}

CommandResult DriverlessQueues::create(const QueueDefinition& queue) {
    // Taken before lpadmin runs, so that a failed call removes only a queue that was not there
    // before. Without the list that could not be told, so nothing is made.
    const auto queuesBefore = m_tools.listQueues();
    if (!queuesBefore)
        return {"the print queues could not be listed", 1};
    CommandResult result = lpadminDriverless(engineQueueArguments(queue), {queue.name, queue.uri});
    // Left in place, it would look installed and keep a working queue from being made.
    if (!result.succeeded() && !findQueue(*queuesBefore, queue.name) && m_tools.queueURI(queue.name) == queue.uri)
        m_tools.lpadmin({"-x", queue.name});
    return result;
}

CommandResult DriverlessQueues::rebind(const QString& queue, const QString& uri) {
    // When its state cannot be read it is taken as stopped: enabling one that was would let its jobs go.
    const QueueStop::State before = m_tools.queueStop(queue).value_or(QueueStop::State{.isStopped = true});
    CommandResult result =
        lpadminDriverless(rebindArguments(queue, uri, m_tools.queueDescription(queue), before.isStopped), {queue, uri});
    // CUPS makes a stopped queue available again when its device URI changes.
    if (const auto after = m_tools.queueStop(queue); before.isStopped && after && !after->isStopped)
        m_tools.cupsdisable(queue, before.message);
    return result;
}

CommandResult DriverlessQueues::lpadminDriverless(const QStringList& arguments, const CupsQueue& queue) {
    // Has to be read before lpadmin runs: awaitDriver compares with it, and the old driver would
    // otherwise pass for the new one.
    const QueuePPD before = m_printSystem.queuePPD(queue.name);
    CommandResult result = m_tools.lpadmin(arguments);
    if (result.succeeded() && !awaitDriver(queue, before))
        result = {"CUPS built no driver for " + queue.uri, 1};
    return result.succeeded() ? result : retryWithGeneratedPPD(arguments, queue.uri, result);
}

bool DriverlessQueues::awaitDriver(const CupsQueue& queue, const QueuePPD& before) {
    const Deadline deadline(m_clock, isBuiltByCups(before) ? rebuiltDriverWait : driverWait);
    for (;; m_clock.sleepFor(pollInterval)) {
        const QueuePPD now = m_printSystem.queuePPD(queue.name);
        if (isBuiltByCups(now) && now.content != before.content)
            return true;
        // Checked after the PPD is read, so there is at least one look at it, however slow the
        // first read is.
        if (deadline.hasPassed())
            break;
    }
    // A driver that was rebuilt can come out the same. It has, if the engine describes the printer when asked.
    return isBuiltByCups(before) && m_printSystem.generatePPD(queue.uri, generatorTimeout);
}

CommandResult DriverlessQueues::retryWithGeneratedPPD(const QStringList& arguments, const QString& uri,
                                                      const CommandResult& first) {
    // The random name keeps calls that run at the same time from writing to one file.
    const QString path = compose("{}/velmora-{}.ppd", QDir::tempPath(), randomUUID());
    const auto ppd = m_printSystem.generatePPD(uri, generatorTimeout);
    if (!ppd || !Files::writeAtomically(path, *ppd)) {
        Logger::warn("V2",
                     compose("lpadmin -m everywhere failed (exit {}: {}) and {} could not build a PPD for {} either",
                             first.exitCode, first.excerpt(excerptLength), SystemWords::here().ppdGenerator, uri));
        return first;
    }
    // The file has to last until the second lpadmin has ended; the guard then removes it on both
    // returns below.
    const auto removePPD = qScopeGuard([&] { QFile::remove(path); });

    CommandResult second = m_tools.lpadmin(withPPD(arguments, path));
    const QString message =
        compose("lpadmin -m everywhere failed ({}) — built the PPD with {} for {} instead → lpadmin -P exit {}",
                first.excerpt(excerptLength), SystemWords::here().ppdGenerator, uri, second.exitCode);
    if (second.succeeded()) {
        Logger::info("V2", message);
        return second;
    }
    Logger::warn("V2", message + ": " + second.excerpt(excerptLength));
    // Both outputs are kept, but the exit code is the second run's: exits 1 and then 5 give 5.
    return {first.output + u'\n' + second.output, second.exitCode};
}

}
