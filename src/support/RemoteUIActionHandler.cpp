/*
 * Runs the actions that support asks for by name. `handle` looks the name up among the known
 * actions, resolves the printer and calls `runWithConsent`, which checks the printer, asks the
 * user where the action calls for it and only then reaches `dispatch`. From there a route leads to
 * a printer tool, a window step, a bus signal or the command handler. `dispatch` waits for none of
 * them, so an action may still be under way when the next frame comes in.
 */
#include "support/RemoteUIActionHandler.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"
#include "link/PrinterCommands.h"
#include "platform/SystemWords.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"
#include "support/RemoteConsent.h"
#include "support/RemotePrinterTools.h"
#include "support/RemoteWindowSteps.h"

namespace corvane {

using enum LogLevel;

QCoro::Task<> RemoteUIActionHandler::handle(QJsonObject payload) const {
    const QString requestId = payload.value("requestId").toString("??");
    if (!payload.value("action").isString()) {
        logRemoteAction(warn, requestId, "ui_action frame missing 'action' — ignored.");
        co_return;
    }
    const QString name = payload.value("action").toString();
    const auto actions = remoteActions();
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    const auto action = std::ranges::find_if(actions, [&](const RemoteAction& known) { return name == known.name; });
    if (action == actions.end()) {
        logRemoteAction(
            warn, requestId,
            compose("Unknown ui action '{}' — ignored. (May be a newer-phase action hitting an older client.)", name));
        co_return;
    }

    RemoteRequest request{*action, requestId, payload.value("params").toObject(), m_consent.session()};
    request.target = resolveTarget(request);
    request.log(info, compose("Received remote UI action '{}'.", name));
    co_await runWithConsent(request);
}

// Take a queue "Q1" that isn't installed and a serial "S2" that is: a command goes to S2, while a
// restart gets no printer, lest it reach one other than the queue it named.
std::optional<InstalledPrinter> RemoteUIActionHandler::resolveTarget(const RemoteRequest& request) const {
    const QList<InstalledPrinter> printers = m_services.installer.state.installedPrinters();
    const auto firstWith = [&](QString InstalledPrinter::*field, const QString& value) {
        const auto found = std::ranges::find(printers, value, field);
        // An empty value matches nothing; otherwise a request without a serial could find a
        // printer whose own serial is blank.
        return value.isEmpty() || found == printers.end() ? std::nullopt : std::optional(*found);
    };
    const QString queueName = request.text("queueName");
    if (auto named = firstWith(&InstalledPrinter::name, queueName))
        return named;
    // Only a command finds its printer by the serial when the queue is unknown.
    if (!queueName.isEmpty() && request.action.route != RemoteAction::Route::commandSend)
        return std::nullopt;
    return firstWith(&InstalledPrinter::serialNumber, request.text("serial"));
}

QCoro::Task<> RemoteUIActionHandler::runWithConsent(RemoteRequest request) const {
    // The serial is checked before the user is asked, so no question is raised for a printer that
    // is rejected anyway. `runDirectCommand`, `runRestart` and `runDelete` turn away a request
    // without a target themselves.
    if (request.target && !request.target->isVerifiedVelmora(m_services.runtime.configuration.devices)) {
        request.log(warn, compose("Rejected '{}' — target printer serial '{}' is not a registered Velmora serial.  "
                                  "No action executed.",
                                  request.action.name, request.target->serialNumber));
    } else if (!request.action.requiresConsent() || co_await isApproved(request)) {
        dispatch(request);
    }
}

QCoro::Task<bool> RemoteUIActionHandler::isApproved(RemoteRequest request) const {
    const char* name = request.action.name;
    if (m_consent.autoApproveCommands()) {
        request.log(warn, compose("Auto-approved destructive '{}' via trust mode — no customer dialog shown.", name));
        co_return true;
    }
    // With no printer resolved, the question shows the serial as support gave it. Only the last
    // six characters appear: "V0012345678" gives "345678", and a shorter one is shown whole.
    const QString serial = request.target ? request.target->serialNumber : request.text("serial");
    const QString message = compose("{}{}\n\nApprove only if you're on a support call with Velmora.",
                                    SystemWords::here().withComputer(request.action.consentPrompt),
                                    serial.isEmpty() ? QString() : compose(" (printer {})", serial.right(6)));
    // Any answer but a refusal runs this action, yet nothing here turns on auto-approve for later
    // ones, unlike `RemotePrinterCommandHandler::isAllowed`.
    if (co_await m_consent.ask({ConsentRequest::Kind::destructiveAction, message}) != ConsentAnswer::refused)
        co_return true;
    request.log(warn, compose("Customer denied '{}' — not executing.", name));
    co_return false;
}

void RemoteUIActionHandler::dispatch(const RemoteRequest& request) const {
    using namespace RemotePrinterTools;
    using namespace RemoteWindowSteps;
    using Route = RemoteAction::Route;
    const RemoteAction& action = request.action;

    // The printer tools take the request by value, so they can go on after this reference has
    // ended. There is no `default`, so a compiler that warns of unhandled enumerators can point to
    // a route without a case.
    switch (action.route) {
    case Route::directCommand:
        runDirectCommand(m_services, request, action.label, action.command + QString("\r\n"));
        break;
    case Route::identify: runDirectCommand(m_services, request, "Identify", identifyPrinterSequence()); break;
    case Route::restart: runRestart(m_services, request); break;
    case Route::restartAll: runRestartAll(m_services, request); break;
    case Route::deleteQueue: runDelete(m_services, request); break;
    case Route::commandSend: runCommandSend(request); break;
    case Route::openSettings: openSettings(m_services, request); break;
    case Route::closeSettings: emit m_services.remoteBus.closeSettings(); break;
    case Route::unsetSetup: openSetup(m_services, request); break;
    case Route::closeReconnectSheet: emit m_services.remoteBus.closeReconnect(); break;
    case Route::settingsSwitchTab: switchSettingsTab(m_services, request); break;
    case Route::commandStep: postCommandStep(m_services, request); break;
    case Route::toolStep: postToolStep(m_services, request); break;
    case Route::rawPrintCommit: commitRawPrint(request); break;
    case Route::reconnectStep: postReconnectStep(m_services, request); break;
    case Route::settingsStep: postSettingsStep(m_services, request); break;
    }
}

void RemoteUIActionHandler::runCommandSend(const RemoteRequest& request) const {
    // Stops a request that names an unknown queue and no serial. Passed on, it would reach
    // `choosePrinter` with an empty serial and be given the first installed printer instead of the
    // one named. An unknown serial does go on, since `choosePrinter` has its own rule for that.
    if (request.namesAPrinter() && !request.target && request.text("serial").isEmpty()) {
        request.log(warn,
                    compose("No installed printer matches queueName='{}' / serial=''.", request.text("queueName")));
        return;
    }
    // An absent `data` or `format` stays absent in the new object, so `handle` applies its own
    // check and default.
    m_commands.handle({{"requestId", request.requestId},
                       {"data", request.params["data"]},
                       {"format", request.params["format"]},
                       {"targetSerial", request.text("serial")}},
                      request.target);
}

QCoro::Task<> RemoteUIActionHandler::commitRawPrint(RemoteRequest request) const {
    if (request.namesAPrinter()) {
        QString text = request.text("text");
        if (const auto& sheets = m_services.mirrors.openSubsheetsUIState.value(); text.isEmpty() && sheets)
            text = sheets->rawPrintText;
        if (text.isEmpty()) {
            request.log(warn, "tool:raw-print-commit with nothing to print — ignored.");
            co_return;
        }
        // A printer that is reached over Bluetooth without a queue has a window, but is not installed.
        const InstalledPrinter target = request.target.value_or(
            InstalledPrinter{.displayName = request.text("queueName"), .serialNumber = request.text("serial")});
        // The user is asked about the text itself, which came from the request or, failing that,
        // from the open sheet. The request is this coroutine's own copy, so the change below
        // reaches `postToolStep` and not the caller.
        if (!co_await m_commands.isAllowed({request.requestId, "text", text.toUtf8()}, target))
            co_return;
        request.params["text"] = text; // What was allowed, whatever has been put into the sheet since.
    }
    RemoteWindowSteps::postToolStep(m_services, request);
}

}
