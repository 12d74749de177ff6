/// Makes and rebinds queues whose driver is built from a print engine's own attributes.
///
/// `lpadmin -m everywhere` reports success before CUPS has asked the engine anything; the driver appears later or
/// never. So success here means that the driver is there, from CUPS or else from the system's PPD generator.
/// Blocks: for workers, on any thread.
#pragma once

#include "core/Clock.h"
#include "queues/CupsTools.h"
#include "queues/LpadminArguments.h"

namespace corvane {

class PrintSystem;
struct QueuePPD;

class DriverlessQueues {
public:
    DriverlessQueues(Clock& clock, CupsTools& tools, const PrintSystem& printSystem)
        : m_clock(clock), m_tools(tools), m_printSystem(printSystem) {}

    /// A new queue that got no driver is removed again.
    [[nodiscard]] CommandResult create(const QueueDefinition& queue);

    /// Keeps the queue's name and description, and a stop with its reason: a queue that the user paused, that CUPS
    /// stopped on a job that broke off, or that waits for its printer, stays stopped. CUPS may start one of its jobs
    /// in the moment between a new URI and the stop, so a queue that is to move is best moved while it is enabled.
    /// After a failure it may have the new URI and its old driver.
    [[nodiscard]] CommandResult rebind(const QString& queue, const QString& uri);

private:
    [[nodiscard]] CommandResult lpadminDriverless(const QStringList& arguments, const CupsQueue& queue);
    [[nodiscard]] bool awaitDriver(const CupsQueue& queue, const QueuePPD& before);
    [[nodiscard]] CommandResult retryWithGeneratedPPD(const QStringList& arguments, const QString& uri,
                                                      const CommandResult& first);

    Clock& m_clock;
    CupsTools& m_tools;
    const PrintSystem& m_printSystem;
};

}
