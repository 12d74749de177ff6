/// The Command tab: a command that the user types, and the transcript of the printer's replies. Support sees both,
/// without their secrets.
#pragma once

#include "ui/settings/model/CommandRouting.h"

namespace corvane {

struct RemoteCommandResult;

class CommandConsole : public ViewModel {
public:
    CommandConsole(std::shared_ptr<MoreSettingsModel> window, std::shared_ptr<CommandRouting> routing);

    [[nodiscard]] const QString& commandText() const { return m_commandText; }
    void setCommandText(const QString& text) { change(m_commandText, text); }

    [[nodiscard]] const QString& commandResult() const { return m_commandResult; }
    void clear() { setCommandResult({}); }

    [[nodiscard]] bool isSendingCommand() const { return m_isSendingCommand; }

    /// Does nothing while a command is being sent.
    QCoro::Task<> send();

    /// Shows a command that support sent as if it had been sent from here.
    void showRemoteResult(const RemoteCommandResult& result);

private:
    void setCommandResult(const QString& transcript);
    void pushCommandTabState() const;

    const std::shared_ptr<MoreSettingsModel> m_window;
    const std::shared_ptr<CommandRouting> m_routing;
    QString m_commandText;
    QString m_commandResult;
    QString m_mirroredResult; // Kept, so that a keystroke need not search the whole transcript for secrets.
    bool m_isSendingCommand = false;
};

}
