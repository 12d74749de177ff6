/// Carries the steps that support asks for to the windows, which perform them as if the user had. Made once in `app/`.
/// Main thread only: a window receives a step inside the `emit`. A step that no open window takes has no effect.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

namespace corvane {

/// One step in a window that is open.
struct RemoteStep {
    QString action; // Such as "rename-commit".
    QString requestId;
    QString queueName; // With `serial`, the printer whose window is meant; either may be empty.
    QString serial;
    QJsonObject parameters; // As support sent them: a value may be of any type.
};

/// What support knows of a printer that still needs setting up.
struct RemoteSetupTarget {
    std::optional<QString> serial;
    std::optional<QString> model;
    std::optional<QString> connection;
    std::optional<QString> ip;
    std::optional<QString> mac;
};

/// A printer command that support sent itself, and what came of it.
struct RemoteCommandResult {
    QString requestId;
    QString serial;
    QString command;
    QString response;
    bool ok = false;
};

class RemoteBus : public QObject {
    Q_OBJECT

signals:
    void openSettings(const QString& queueName, const QString& serial);
    void closeSettings();
    void openSetup(const corvane::RemoteSetupTarget& target);
    void closeReconnect();
    void switchSettingsTab(int tab, const QString& requestId);

    void commandAction(const corvane::RemoteStep& step);
    void commandSendCompleted(const corvane::RemoteCommandResult& result);
    void toolAction(const corvane::RemoteStep& step);
    void reconnectAction(const corvane::RemoteStep& step);
    void settingsAction(const corvane::RemoteStep& step);
};

}
