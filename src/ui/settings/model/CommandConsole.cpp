/*
 * Keeps the typed command and the transcript of replies, and mirrors both, scrubbed, to support's
 * view of the tab. Replies to commands sent here and those that support sent both pass through
 * setCommandResult, which renews the masked copy before it changes the transcript. Changes of the
 * console or of its window lead to pushCommandTabState, which sends the state only while the
 * window is open.
 */
#include "ui/settings/model/CommandConsole.h"

#include "core/Secrets.h"
#include "support/MirroredStates.h"
#include "support/RemoteBus.h"

namespace corvane {

CommandConsole::CommandConsole(std::shared_ptr<MoreSettingsModel> window, std::shared_ptr<CommandRouting> routing)
    : m_window(std::move(window)), m_routing(std::move(routing)) {
    connect(this, &ViewModel::changed, this, &CommandConsole::pushCommandTabState);
    connect(m_window.get(), &ViewModel::changed, this, &CommandConsole::pushCommandTabState);
}

QCoro::Task<> CommandConsole::send() {
    if (m_isSendingCommand)
        co_return;
    if (m_routing->isSharedIPP()) {
        setCommandResult("Not available for a shared printer. Use the buttons on the first tab — they go through the "
                         "computer that shares it.");
        co_return;
    }
    // The reply may come long after the caller has let go of the console, so the coroutine holds
    // it until then.
    const auto self = keepAlive();
    change(m_isSendingCommand, true);
    const QString reply = co_await m_routing->sendPrinterCommandWithResult(m_commandText + "\r\n");
    // The transcript is read after the wait, so lines that showRemoteResult added meanwhile are
    // kept.
    setCommandResult(m_commandResult + reply + u'\n');
    change(m_isSendingCommand, false);
}

void CommandConsole::showRemoteResult(const RemoteCommandResult& result) {
    if (!result.command.isEmpty())
        setCommandText(result.command);
    setCommandResult(m_commandResult + (result.ok ? "" : "[error] ") + result.response + u'\n');
    change(m_isSendingCommand, false);
}

void CommandConsole::setCommandResult(const QString& transcript) {
    // Masked before it is cut: the cut could part a secret from the label that gives it away.
    m_mirroredResult = mirroredTranscript(Secrets::scrub(Secrets::redactReport(transcript)), "result");
    // Comes last, because the change triggers the push, which reads m_mirroredResult and would
    // otherwise send the previous transcript.
    change(m_commandResult, transcript);
}

void CommandConsole::pushCommandTabState() const {
    if (m_window->isOpen()) {
        m_window->target.services.mirrors.openCommandTabUIState.set(
            CommandTabUIState{Secrets::scrub(m_commandText), m_mirroredResult, m_isSendingCommand});
    }
}

}
