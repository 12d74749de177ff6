/// Everything that support can ask for in a "ui_action" frame, as one table, and one such request.
#pragma once

#include "core/LogLine.h"
#include "core/PrinterRecords.h"

#include <span>
#include <stop_token>

namespace corvane {

struct RemoteAction {
    enum class Route {
        // Carried out on a printer or its queue.
        directCommand,
        identify,
        restart,
        restartAll,
        deleteQueue,
        commandSend,
        // Handed to a window.
        openSettings,
        closeSettings,
        unsetSetup,
        closeReconnectSheet,
        settingsSwitchTab,
        commandStep,
        toolStep,
        rawPrintCommit, // A tool step that sends the printer whatever support likes.
        reconnectStep,
        settingsStep,
    };

    const char* name; // On the wire.
    Route route;
    const char* consentPrompt = nullptr; // Only a destructive action has one.
    const char* command = nullptr;       // Of a direct command, without its line end.
    const char* label = command;         // What the log calls that.

    [[nodiscard]] bool requiresConsent() const { return consentPrompt != nullptr; }
};

[[nodiscard]] std::span<const RemoteAction> remoteActions();

struct RemoteRequest {
    const RemoteAction& action;
    QString requestId;
    QJsonObject params;
    std::stop_token session; // The one in which it arrived.
    /// Found once, so that the printer that is checked and named to the user is the one that is acted on.
    std::optional<InstalledPrinter> target;

    /// Empty when the parameter is missing or no text.
    [[nodiscard]] QString text(const char* key) const { return params[key].toString(); }
    [[nodiscard]] bool namesAPrinter() const { return !text("queueName").isEmpty() || !text("serial").isEmpty(); }

    /// The log is support's only answer. Nothing is written once the session has ended: another agent may be reading.
    void log(LogLevel level, const QString& message) const;
};

void logRemoteAction(LogLevel level, const QString& requestId, const QString& message);

}
