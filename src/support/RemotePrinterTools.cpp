/*
 * Carries out requests from support that act on printers directly, and logs how they went.
 * Restart-all picks its own printers; the others need the one that the caller has resolved into
 * the request. Consent has to be settled before the call, since nothing here asks. Requests come
 * by value and so stay alive in the coroutine across its waits.
 */
#include "support/RemotePrinterTools.h"

#include "core/Compose.h"
#include "core/Secrets.h"
#include "installer/DriverInstaller.h"
#include "printer/PrinterManager.h"
#include "printer/RestartTargets.h"

namespace corvane::RemotePrinterTools {

namespace {

using enum LogLevel;

/// Says why when there is none.
bool hasTarget(const RemoteRequest& request) {
    if (!request.namesAPrinter()) {
        request.log(warn, "action missing both queueName and serial — ignored.");
    } else if (!request.target) {
        request.log(warn, compose("No installed printer matches queueName='{}' / serial='{}'.",
                                  request.text("queueName"), request.text("serial")));
    }
    return request.target.has_value();
}

// The reply is redacted whole and cut to 80 characters afterwards; cut first, a secret could lose
// the part by which it is recognised.
void report(const RemoteRequest& request, const QString& label, const QString& printer, const Outcome& sent) {
    request.log(info, sent.ok ? compose("✓ {} → {}", label, printer)
                              : compose("⚠️ {} → {} ({})", label, printer, Secrets::redactReport(sent.text).left(80)));
}

}

// Sends `command` as it stands, so the caller adds any line ending.
QCoro::Task<> runDirectCommand(SupportServices services, RemoteRequest request, QString label, QString command) {
    if (!hasTarget(request))
        co_return;
    const Outcome sent = co_await services.printerManager.sendCommandTransportAware(*request.target, command);
    report(request, label, request.target->displayName, sent);
}

QCoro::Task<> runRestart(SupportServices services, RemoteRequest request) {
    if (!hasTarget(request))
        co_return;
    const Outcome sent = co_await services.printerManager.sendRawTransportAware(*request.target, restartCommand());
    report(request, "Restart", request.target->displayName, sent);
}

QCoro::Task<> runRestartAll(SupportServices services, RemoteRequest request) {
    const QList<InstalledPrinter> printers = restartTargets(services.installer.state.installedPrinters());
    if (printers.isEmpty()) {
        request.log(warn, "restart-all: no installed printers.");
        co_return;
    }
    request.log(info, compose("restart-all: sending RESTART to {} printer(s), 1 second apart.", printers.size()));
    for (const InstalledPrinter& printer : printers) {
        // The pause stands between sends, not before the first: three printers make two pauses. It
        // starts when the previous send has finished. The session is tested after it, so that an
        // end during the pause still stops the next restart.
        if (&printer != &printers.first())
            co_await services.runtime.clock.delay(1s);
        if (request.session.stop_requested())
            co_return;
        const Outcome sent = co_await services.printerManager.sendRawTransportAware(printer, restartCommand());
        report(request, "Restart", compose("{} [{}]", printer.displayName, printer.connectionType), sent);
    }
    request.log(info, "restart-all: all RESTART commands sent.");
}

QCoro::Task<> runDelete(SupportServices services, RemoteRequest request) {
    if (!hasTarget(request)) {
        request.log(warn, "delete: target printer not found.");
        co_return;
    }
    const QString& queue = request.target->name;
    const CommandResult result = co_await services.installer.lpadmin({"-x", queue});
    if (!result.succeeded()) {
        request.log(warn, compose("⚠️ Delete {} failed: exit={} {}", queue, result.exitCode, result.output.trimmed()));
        co_return;
    }
    request.log(info, "✓ Delete → " + queue);
    // `lpadmin` has changed the queues without the installed list knowing; until a refresh, the
    // list could still hold the deleted one.
    co_await services.installer.refreshInstalledPrintersList(DriverInstaller::Discovery::run);
}

}
