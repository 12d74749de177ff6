/*
 * Decides for each announced printer whether to leave it alone, re-point its queue or make a new
 * one, and reports the decision as one row. `install` lists the CUPS queues once and gives the
 * list to a `Pass`, which handles the printers in order and adds its own changes to that list.
 * `handle` first looks for a queue that already serves the printer, then for one that belongs to
 * it but leads elsewhere, and only then creates one. Moving a queue requires the consent of
 * `PrinterMoveCheck`.
 */
#include "discovery/BonjourQueues.h"

#include "core/Compose.h"
#include "discovery/NetworkQueues.h"
#include "discovery/PrinterLog.h"
#include "discovery/PrinterMoveCheck.h"
#include "discovery/Reachability.h"
#include "platform/SystemWords.h"
#include "queues/DeviceURI.h"
#include "queues/LpadminArguments.h"

#include <algorithm>

namespace corvane::BonjourQueues {

namespace {

// How much of a serial's end tells queues of one model apart: "AB12345678" gives "345678".
constexpr qsizetype suffixLength = 6;

QString plainQueueName(const BonjourPrinter& printer) {
    return compose("Velmora-{}-Bonjour", printer.model);
}

PrinterInstallResult row(const BonjourPrinter& printer, const QString& queue, const QString& action, Outcome outcome) {
    return {.serialNumber = printer.ipAddress,
            .model = printer.model,
            .driverName = queue,
            .connectionType = "Bonjour",
            .action = action,
            .success = outcome.ok,
            .message = std::move(outcome.text)};
}

/// One scan's work on the queues. It keeps its list up to date, so that each printer sees what those before it got.
class Pass {
public:
    Pass(DiscoveryContext context, QueueList queues) : m_context(context), m_queues(std::move(queues)) {}

    // Being listed means that some queue, whatever its name, leads to the printer's address, or
    // that its own queue is on the engine. Listed and answering is the good case and ends here.
    // Otherwise an own queue off the engine is re-pointed, and a printer without one gets a new
    // queue if it answers.
    PrinterInstallResult handle(const BonjourPrinter& printer) {
        // Points into `m_queues`, so it is valid only until that list grows. `create` is what
        // appends to it, and nothing uses the pointer afterwards.
        CupsQueue* own = ownQueue(printer);
        // A queue that has been moved onto the engine no longer names the printer's address, and must stay there.
        const bool isOnEngine = own && NetworkQueues(m_context).isLocalEngineQueue(own->uri, printer.serialNumber);
        const bool isListed = isOnEngine || std::ranges::any_of(m_queues, [&](const CupsQueue& queue) {
                                  return networkHost(queue.uri) == printer.ipAddress;
                              });
        if (isListed && answers(printer.ipAddress)) {
            say(compose("{} at {} already installed and reachable. Skipping.", printer.name, printer.ipAddress));
            return row(printer, "existing", "Skipped", Outcome::success("Already installed"));
        }
        if (own && !isOnEngine) {
            if (const auto refusal = refusalToMove(printer, *own)) {
                say(compose("{} at {} names the printer of {}, but {} — the queue is left as it is", printer.name,
                            printer.ipAddress, own->name, *refusal));
                // A printer without a serial is named by its queue in the refusal.
                const QString which = printer.serialNumber.isEmpty() ? own->name : printer.serialNumber;
                return row(printer, own->name, "Updated", QueueFailure::notProven(which, printer.ipAddress));
            }
            return repoint(printer, *own);
        }

        // Worked out before the reachability test because the row of a skipped printer may need
        // the name. Nothing is created yet.
        const QueueDefinition queue = newQueue(printer);
        // Here a listed printer has already failed to answer above, so it is not asked a second
        // time. An unlisted one is asked now for the first time.
        if (isListed || !answers(printer.ipAddress)) {
            say(compose("{} at {} is not reachable. Skipping install.", printer.model, printer.ipAddress));
            return row(printer, own ? own->name : queue.name, "Skipped",
                       Outcome::failure("Printer not reachable on network"));
        }
        return create(printer, queue);
    }

private:
    // Takes the plain name, or the plain name with a dash and a suffix as `newQueue` builds it.
    // The name only narrows the search; `belongsTo` decides, since several printers of one model
    // share the prefix.
    CupsQueue* ownQueue(const BonjourPrinter& printer) {
        const QString plain = plainQueueName(printer);
        const auto found = std::ranges::find_if(m_queues, [&](const CupsQueue& queue) {
            return (queue.name == plain || queue.name.startsWith(plain + u'-')) && belongsTo(queue, printer);
        });
        return found == m_queues.end() ? nullptr : &*found;
    }

    // The serial in the URI counts first, then the owner that the ownership records give. As soon
    // as either side has a serial, both must have one and they must agree apart from case, so a
    // queue with a known owner is never matched to a printer without a serial.
    bool belongsTo(const CupsQueue& queue, const BonjourPrinter& printer) const {
        auto owner = serialInURI(queue.uri);
        if (!owner)
            owner = m_context.queues.cups.ownership.queueOwnerSerial(queue.uri, m_context.lookupTable.entries());
        if (owner || !printer.serialNumber.isEmpty())
            return owner && owner->compare(printer.serialNumber, Qt::CaseInsensitive) == 0;
        // With no serial to go by, a printer that still answers at the queue's address is another one.
        const auto host = networkHost(queue.uri);
        return host && (*host == printer.ipAddress || !answers(*host));
    }

    QueueDefinition newQueue(const BonjourPrinter& printer) const {
        const QString plain = plainQueueName(printer);
        const QString description = compose("Velmora {} (Bonjour)", printer.model);
        const QString mark = printer.serialNumber.isEmpty() ? printer.ipAddress.section(u'.', -1)
                                                            : printer.serialNumber.right(suffixLength);
        QueueDefinition queue{plain, description, printer.deviceURI(), printer.ipAddress};
        for (int attempt = 1; findQueue(m_queues, queue.name); ++attempt) {
            const QString suffix = attempt == 1 ? mark : compose("{}-{}", mark, attempt);
            queue.name = plain + u'-' + suffix;
            queue.description = description + u' ' + suffix;
        }
        return queue;
    }

    /// An announcement is anyone's to make, with any serial: the queue follows it only as discovery follows a printer.
    [[nodiscard]] std::optional<QString> refusalToMove(const BonjourPrinter& printer, const CupsQueue& queue) const {
        const NetworkEndpoint device{.serial = printer.serialNumber, .model = printer.model, .ip = printer.ipAddress};
        const ReportProbe probe(m_context.links);
        // The queue's present host goes along as the address the printer would be moved from, or
        // an empty text if its URI has none.
        return PrinterMoveCheck(m_context, probe)
            .refusal(device, networkHost(queue.uri).value_or(QString()), PrinterLog(m_context.queues.log, device.ip));
    }

    PrinterInstallResult repoint(const BonjourPrinter& printer, CupsQueue& queue) {
        say(compose("{} installed but unreachable at {}. Updating queue URI...", printer.name, printer.ipAddress));
        CupsTools& tools = m_context.queues.cups.tools;
        // `-v` sets the device URI and `-L` the location, which shows the IP address. On failure
        // `m_queues` is left unchanged.
        const CommandResult result =
            tools.lpadmin({"-p", queue.name, "-v", printer.deviceURI(), "-L", printer.ipAddress});
        if (!result.succeeded()) {
            say(compose("Queue URI update failed (exit={})", result.exitCode));
            return row(printer, queue.name, "Updated", Outcome::failure("lpadmin update failed"));
        }
        say("Queue URI update succeeded");
        // A queue that CUPS stopped on a job keeps that job, and would send it to the new address again whole.
        if (tools.holdsJobs(queue.name) == false) {
            // `cupsenable` lets the queue print again and `cupsaccept` lets it take new jobs.
            // Their results do not matter to the row, which reports the URI change.
            std::ignore = tools.cupsenable(queue.name);
            std::ignore = tools.cupsaccept(queue.name);
        } else {
            say(compose("{} holds jobs and stays as it was: resume it once its labels have been checked", queue.name));
        }
        // Writes through the reference into `m_queues`, so a later announcement from the same
        // address finds this queue listed.
        queue.uri = printer.deviceURI();
        return row(printer, queue.name, "Updated", Outcome::success("Queue URI updated"));
    }

    PrinterInstallResult create(const BonjourPrinter& printer, const QueueDefinition& queue) {
        // Checked before `lpadmin` runs, so a model without a PPD leaves no half-made queue
        // behind.
        if (const VendorDrivers& drivers = m_context.queues.drivers; !drivers.hasPPD(printer.model)) {
            say(compose("PPD not found for {}: {}. Skipping.", printer.model, drivers.ppdPath(printer.model)));
            return row(printer, {}, "Failed", Outcome::failure("PPD file not found"));
        }
        say(compose("Installing {} at {} via {}...", printer.model, printer.ipAddress,
                    SystemWords::here().serviceDiscovery));
        const CommandResult result = m_context.queues.installation.installVendorQueue(queue, printer.model);
        if (!result.succeeded()) {
            say(compose("lpadmin failed for {} (exit={})", queue.name, result.exitCode));
            return row(printer, queue.name, "Installed", Outcome::failure("lpadmin failed"));
        }
        say(compose("Installed {} with URI: {}", queue.name, queue.uri));
        // Without this a second printer of the same model in the same scan would be given the same
        // queue name.
        m_queues.append({queue.name, queue.uri});
        return row(printer, queue.name, "Installed",
                   Outcome::success(compose("Auto-discovered via {}", SystemWords::here().serviceDiscovery)));
    }

    bool answers(const QString& ip) const { return isReachable(m_context.links.tcp, ip); }
    void say(const QString& message) const {
        m_context.queues.log.log(compose("{}: {}", SystemWords::here().serviceDiscovery, message));
    }

    DiscoveryContext m_context;
    QueueList m_queues;
};

}

QList<PrinterInstallResult> install(DiscoveryContext context, const QList<BonjourPrinter>& printers) {
    // Stays empty when CUPS cannot list its queues. Each printer then gets a failed row, because
    // with an unknown list it would look new and could get a second queue.
    std::optional<Pass> pass;
    if (const auto queues = context.queues.cups.tools.listQueues())
        pass.emplace(context, *queues);
    QList<PrinterInstallResult> rows;
    for (const BonjourPrinter& printer : printers)
        rows.append(pass ? pass->handle(printer) : row(printer, {}, "Failed", QueueFailure::notListed()));
    return rows;
}

}
