/*
 * Asks a USB printer for its configuration and returns the reply as text, or nothing. If the first
 * try fails in a way that points to CUPS holding the device, recover stops the queue, redirects
 * it, ends the USB backend and has retry send the same bytes once more. Whatever the retry brings,
 * the queue is then put back in reverse order: first its URI, then its enabled state. Failures in
 * these steps are logged, with the command to run by hand where a queue is left changed.
 */
#include "inventory/USBReportRead.h"

#include "core/Compose.h"
#include "inventory/QueueStates.h"
#include "link/PrinterCommands.h"
#include "printer/USBPrinters.h"
#include "queues/IdleStop.h"

namespace corvane {

namespace {

constexpr Duration replyTimeout = 3s;
constexpr Duration backendExitTime = 1500ms;

// Looked for anywhere in the error's text, with case mattering, for errors that do not carry the
// isHeldByAnotherProgram flag.
constexpr const char* openFailureMarkers[] = {"USBInterfaceOpen failed", "seize also failed", "-536870203",
                                              "kIOReturnExclusiveAccess"};

/// Not so when one of our own processes holds the printer's lock: that one is printing, and CUPS is not to blame.
bool mayBeHeldByCups(const USBError& error) {
    return error.isHeldByAnotherProgram ||
           std::ranges::any_of(openFailureMarkers, [&](const char* marker) { return error.text().contains(marker); });
}

}

std::optional<QString> USBReportRead::sendAllConfigUSB(const QString& serial, const QString& command,
                                                       const QString& queueName) const {
    const auto printer = bestSerialMatch(m_context.links.usb.makersPrinters(), serial);
    if (!printer) {
        log(compose("USB printer {} not on bus for ALLCONFIG", serial));
        return std::nullopt;
    }

    const QByteArray request = escExitPrefix + command.toUtf8();
    const USBTranscript transcript(*printer);
    transcript.sent(request, "ALLCONFIG (level-3 auto-retry, attempt 1)");
    const USBResult result = m_context.links.usb.sendnreceive(*printer, request, replyTimeout);
    if (result.ok()) {
        transcript.received(result.reply, "ALLCONFIG (level-3 attempt 1 response)");
        return responseToString(result.reply);
    }

    log("USB ALLCONFIG error: " + result.error->text());
    // An error without the flag or one of the markers ends here, because stopping the queue could
    // not help against it.
    if (queueName.isEmpty() || !mayBeHeldByCups(*result.error))
        return std::nullopt;
    return recover(*printer, request, queueName);
}

std::optional<QString> USBReportRead::recover(const PrinterInfo& printer, const QByteArray& request,
                                              const QString& queue) const {
    CupsTools& tools = m_context.queues.cups.tools;
    // Both the URI and the state are read before anything is changed, since they are what the
    // queue is restored from. If either is missing, the queue is left untouched.
    const QString savedURI = tools.queueURI(queue).value_or(QString());
    const auto states = readQueueStates(tools);
    if (savedURI.isEmpty() || !states) {
        log(compose("URI-swap recovery: could not read current URI for '{}' — skipping retry.", queue));
        return std::nullopt;
    }
    // Its backend may be sending one of them: ended halfway, the job would be kept and go again whole on re-enabling.
    // CUPS may also start one that comes between this look and the stop, which the stop itself rules out.
    const auto skip = [&] {
        log(compose("URI-swap recovery: '{}' has jobs under way — skipping retry, so that none prints twice.", queue));
        return std::nullopt;
    };
    // Anything but a clear "no jobs" counts as busy.
    if (tools.holdsJobs(queue) != false)
        return skip();
    log("URI-swap recovery: savedURI=" + savedURI);
    // Remembered so that a queue that was already stopped before this read is not started at the
    // end of it.
    const bool wasEnabled = states->value(queue).status != PrinterConnectionStatus::offline;

    // A queue that runs while it points at /dev/null reports its jobs as printed and throws them away.
    const IdleStop::Result stop = IdleStop::stop(tools, {queue}, {});
    // The URI has not been changed yet, so leaving here needs no restoreURI.
    if (!stop.busy.isEmpty())
        return skip();
    const CommandResult disabling = stop.stops.value(queue);
    logStep(compose("cupsdisable '{}'", queue), disabling);
    if (!stop.refusing.isEmpty())
        log(compose("WARNING: queue '{}' refuses new jobs. Then run: cupsaccept {}", queue, queue));
    // Redirected only once it is stopped. If the stop failed, the queue keeps its real URI
    // throughout.
    if (disabling.succeeded())
        logStep("lpadmin redirect to file:/dev/null", tools.lpadmin({"-p", queue, "-v", "file:/dev/null"}));

    const BackendRelease release = m_context.platform.printSystem.endUSBBackend(printer.serialNumber);
    logStep("pkill cups/backend/usb", {release.output, release.exitCode});
    // The backend needs a moment to exit and let go of the USB interface; without the wait the
    // retry could meet the same error.
    m_context.runtime.clock.sleepFor(backendExitTime);
    // The reply is held until the queue is back in place, so a failed retry goes through the same
    // restoring steps as a successful one.
    std::optional<QString> reply = retry(printer, request);

    // If the stop failed, the URI was never redirected and restoreURI is not called. If it
    // succeeded, the outcome of the restore decides: with a failed one the queue may still point
    // at /dev/null, so it stays disabled and a warning is logged.
    const bool leadsToPrinter = !disabling.succeeded() || restoreURI(queue, savedURI);
    if (wasEnabled && leadsToPrinter)
        reenable(queue);
    else if (wasEnabled)
        log(compose("WARNING: queue '{}' stays disabled so that it loses no jobs. Then run: cupsenable {}", queue,
                    queue));
    return reply;
}

// A single attempt with the same timeout as the first; a second failure is final, whatever its
// cause.
std::optional<QString> USBReportRead::retry(const PrinterInfo& printer, const QByteArray& request) const {
    const USBTranscript transcript(printer);
    transcript.sent(request, "ALLCONFIG (level-3 retry, after URI-swap + pkill)");
    const USBResult result = m_context.links.usb.sendnreceive(printer, request, replyTimeout);
    if (!result.ok()) {
        transcript.note("ALLCONFIG retry failed: " + result.error->text());
        log("USB ALLCONFIG retry still failed: " + result.error->text());
        return std::nullopt;
    }
    transcript.received(result.reply, "ALLCONFIG (level-3 retry response)");
    log("USB ALLCONFIG retry succeeded after force-kill + URI-swap.");
    return responseToString(result.reply);
}

// The result matters to recover, which must not enable a queue whose URI did not come back.
bool USBReportRead::restoreURI(const QString& queue, const QString& uri) const {
    const CommandResult result = m_context.queues.cups.tools.lpadmin({"-p", queue, "-v", uri});
    if (result.succeeded())
        log(compose("Queue '{}' URI restored to {}", queue, uri));
    else
        log(compose("WARNING: lpadmin restore exited {} ({}). Run: lpadmin -p {} -v {}", result.exitCode,
                    result.output.trimmed(), queue, uri));
    return result.succeeded();
}

// A failure is only logged, so the caller still gets the report that was read.
void USBReportRead::reenable(const QString& queue) const {
    const CommandResult result = m_context.queues.cups.tools.cupsenable(queue);
    if (result.succeeded())
        log(compose("Queue '{}' re-enabled.", queue));
    else
        log(compose("WARNING: cupsenable '{}' exited {} {}", queue, result.exitCode, result.output.trimmed()));
}

void USBReportRead::logStep(const QString& step, const CommandResult& result) const {
    log(compose("{}: exit={} {}", step, result.exitCode, result.output.trimmed()));
}

}
