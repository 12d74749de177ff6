#include "support/RemoteActions.h"

#include "core/Compose.h"
#include "core/Logger.h"

namespace corvane {

namespace {

using enum RemoteAction::Route;

constexpr const char* unasked = nullptr;

constexpr RemoteAction actions[] = {
    {"restart-all", restartAll},
    {"open-settings", openSettings},
    {"close-settings", closeSettings},
    {"tool:rename", toolStep},
    {"tool:calibrate", directCommand, unasked, "AUTODETECT"},
    {"tool:calibrate-gap", directCommand, unasked, "GAPDETECT"},
    {"tool:calibrate-bline", directCommand, unasked, "BLINEDETECT"},
    {"tool:calibrate-6inch", directCommand, unasked, "GAPDETECT 1200, 28", "GAPDETECT 1200,28"},
    {"tool:print-config", directCommand, unasked, "SELFTEST"},
    {"tool:print-sample-4x6", toolStep},
    {"tool:print-sample-225", toolStep},
    {"tool:label-size", toolStep},
    {"tool:label-size-close", toolStep},
    {"tool:identify", identify},
    {"tool:raw-print", toolStep},
    {"tool:delete", deleteQueue, "Delete this printer's CUPS queue."},
    {"tool:power-test", toolStep},
    {"tool:restart", restart},
    {"tool:factory-reset", directCommand, "Factory-reset this printer (erases all printer settings).",
     "INITIALPRINTER"},
    {"tool:firmware-upload", toolStep, "Open the firmware upload dialog on your <computer>."},
    {"tool:wifi-setup", toolStep},
    {"tool:ethernet-setup", toolStep},
    {"tool:bluetooth-setup", toolStep},
    {"tool:bluetooth-repair", toolStep},
    {"tool:leave-review", toolStep},
    {"command-send", commandSend},
    {"unset-setup", unsetSetup},
    {"close-reconnect-sheet", closeReconnectSheet},
    {"reconnect:switch-tab", reconnectStep},
    {"reconnect:wifi-auto-connect", reconnectStep},
    {"reconnect:wifi-scan", reconnectStep},
    {"reconnect:wifi-manual-connect", reconnectStep},
    {"reconnect:ethernet-auto-setup", reconnectStep},
    {"reconnect:apply-ip", reconnectStep},
    {"reconnect:ping-start", reconnectStep},
    {"reconnect:ping-stop", reconnectStep},
    {"reconnect:ping-clear", reconnectStep},
    {"reconnect:dismiss-result", reconnectStep},
    {"reconnect:set-ip-mode", reconnectStep},
    {"reconnect:set-static-fields", reconnectStep},
    {"reconnect:set-wifi-credentials", reconnectStep},
    {"reconnect:set-ping-ip", reconnectStep},
    {"tool:rename-set-text", toolStep},
    {"tool:rename-commit", toolStep},
    {"tool:rename-cancel", toolStep},
    {"tool:raw-print-set-text", toolStep},
    {"tool:raw-print-commit", rawPrintCommit},
    {"tool:raw-print-cancel", toolStep},
    {"tool:power-test-print", toolStep},
    {"tool:power-test-cancel", toolStep},
    {"tool:preflight-dismiss", toolStep},
    {"tool:review-pick-stars", toolStep},
    {"tool:review-cancel", toolStep},
    {"tool:save-alert-dismiss", toolStep},
    {"tool:result-alert-dismiss", toolStep},
    {"reconnect:dhcp-alert-dismiss", reconnectStep},
    {"settings:refresh-info", settingsStep},
    {"settings:edit-field", settingsStep},
    {"settings:open-editor", settingsStep},
    {"settings:close-editor", settingsStep},
    {"settings:stage-field", settingsStep},
    {"settings:save-section", settingsStep},
    {"settings:discard-section", settingsStep},
    {"settings:save-all", settingsStep},
    {"settings:switch-tab", settingsSwitchTab},
    {"command:set-text", commandStep},
    {"command:clear", commandStep},
};

}

std::span<const RemoteAction> remoteActions() {
    return actions;
}

void RemoteRequest::log(LogLevel level, const QString& message) const {
    if (!session.stop_requested())
        logRemoteAction(level, requestId, message);
}

void logRemoteAction(LogLevel level, const QString& requestId, const QString& message) {
    Logger::log(level, LogCategory::support, "RemoteUIAction", compose("[{}] {}", requestId, message));
}

}
