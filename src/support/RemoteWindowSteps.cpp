#include "support/RemoteWindowSteps.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "core/Text.h"
#include "platform/SystemWords.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"

namespace corvane::RemoteWindowSteps {

namespace {

using enum LogLevel;

bool refuseUnless(bool condition, const RemoteRequest& request, const QString& reason) {
    if (!condition)
        request.log(warn, compose("{} {} — ignored.", request.action.name, reason));
    return condition;
}

bool namesAPrinter(const RemoteRequest& request) {
    return refuseUnless(request.namesAPrinter(), request, "missing both queueName and serial");
}

bool isSettingsOpen(const SupportServices& services, const RemoteRequest& request) {
    return refuseUnless(services.mirrors.openSettingsSerial.value().has_value(), request,
                        compose("but no MoreSettingsSheet open on the customer's {}", SystemWords::here().computer));
}

RemoteStep stepOf(const RemoteRequest& request, const QString& action, std::initializer_list<const char*> passedOn) {
    RemoteStep step{action, request.requestId, request.text("queueName"), request.text("serial")};
    for (const char* key : passedOn) {
        if (request.params.contains(key))
            step.parameters[key] = request.params[key];
    }
    return step;
}

/// An action of a family, such as "tool:rename", reaches its window as "rename".
void post(const SupportServices& services, void (RemoteBus::*signal)(const RemoteStep&), const RemoteRequest& request,
          std::initializer_list<const char*> passedOn) {
    const QStringList familyAndWord = QString(request.action.name).split(u':');
    emit(services.remoteBus.*signal)(stepOf(request, familyAndWord[1], passedOn));
    request.log(info, compose("Posted local notification for {} sub-action '{}'.", familyAndWord[0], familyAndWord[1]));
}

}

void openSettings(const SupportServices& services, const RemoteRequest& request) {
    if (namesAPrinter(request))
        emit services.remoteBus.openSettings(request.text("queueName"), request.text("serial"));
}

void openSetup(const SupportServices& services, const RemoteRequest& request) {
    const auto fact = [&](const char* key) { return Json::as<QString>(request.params[key]); };
    const RemoteSetupTarget target{fact("serial"), fact("model"), fact("connection"), fact("ip"), fact("mac")};
    if (refuseUnless(target.serial || target.model || target.connection || target.ip || target.mac, request,
                     "missing all params"))
        emit services.remoteBus.openSetup(target);
}

void switchSettingsTab(const SupportServices& services, const RemoteRequest& request) {
    const QJsonValue given = request.params["tab"];
    const auto tab = given.isString() ? parseInteger(given.toString()) : Json::as<qint64>(given);
    if (!isSettingsOpen(services, request) || !refuseUnless(tab.has_value(), request, "missing/invalid 'tab' param") ||
        !refuseUnless(*tab >= 0 && *tab <= 2, request, compose("out-of-range tab={}", *tab)))
        return;
    emit services.remoteBus.switchSettingsTab(int(*tab), request.requestId);
    request.log(info, compose("Posted local notification for settings:switch-tab → {}.", *tab));
}

void postCommandStep(const SupportServices& services, const RemoteRequest& request) {
    if (!isSettingsOpen(services, request))
        return;
    emit services.remoteBus.commandAction(stepOf(request, request.action.name, {"value"}));
    request.log(info, compose("Posted local notification for {}.", request.action.name));
}

void postToolStep(const SupportServices& services, const RemoteRequest& request) {
    if (namesAPrinter(request))
        post(services, &RemoteBus::toolAction, request, {"text", "stars"});
}

void postReconnectStep(const SupportServices& services, const RemoteRequest& request) {
    if (refuseUnless(services.mirrors.openReconnectInfo.value().has_value(), request,
                     compose("but no ReconnectSheet open on the customer's {}", SystemWords::here().computer)))
        post(services, &RemoteBus::reconnectAction, request,
             {"tab", "ssid", "password", "dhcp", "ip", "mask", "gateway"});
}

void postSettingsStep(const SupportServices& services, const RemoteRequest& request) {
    if (isSettingsOpen(services, request))
        post(services, &RemoteBus::settingsAction, request, {"kind", "value", "section", "edits"});
}

}
