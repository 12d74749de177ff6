#include "ui/settings/model/SettingsRemoteControl.h"

#include "support/RemoteBus.h"
#include "ui/settings/model/RemoteSettingsSteps.h"
#include "ui/settings/model/RemoteToolSteps.h"

namespace corvane {

using Tab = MoreSettingsModel::Tab;

template <typename... Arguments, typename Handler>
void SettingsRemoteControl::whileOpen(void (RemoteBus::*signal)(Arguments...), Handler handler) {
    connect(&m_window.target.services.remoteBus, signal, this, [this, handler](Arguments... arguments) {
        if (m_window.isOpen())
            handler(arguments...);
    });
}

SettingsRemoteControl::SettingsRemoteControl(PrinterTools tools, QObject* parent)
    : QObject(parent), m_tools(std::move(tools)), m_window(*m_tools.window) {
    whileOpen(&RemoteBus::switchSettingsTab, [this](int tab, const QString&) {
        if (tab >= int(Tab::tools) && tab <= int(Tab::command)) // Sharing is for the owner alone to decide.
            m_window.selectTab(Tab(tab));
    });
    whileOpen(&RemoteBus::closeReconnect, [this] { m_window.closeNetworkSetup(); });
    whileOpen(&RemoteBus::settingsAction, [this](const RemoteStep& step) {
        if (isAddressedHere(step))
            handleRemoteSettingsAction(m_tools.window, step);
    });
    whileOpen(&RemoteBus::toolAction, [this](const RemoteStep& step) {
        if (isAddressedHere(step))
            handleSubsheetRemoteAction(m_tools, step);
    });
    whileOpen(&RemoteBus::commandAction, [this](const RemoteStep& step) { handleRemoteCommandAction(m_tools, step); });
    whileOpen(&RemoteBus::commandSendCompleted, [this](const RemoteCommandResult& result) {
        if (result.serial == m_window.printer().serialNumber)
            m_tools.console->showRemoteResult(result);
    });

    for (const ViewModel* model :
         std::initializer_list<ViewModel*>{&m_window, m_window.edits.get(), m_tools.queue.get(), m_tools.rawPrint.get(),
                                           m_tools.powerTest.get(), m_tools.review.get()})
        connect(model, &ViewModel::changed, this, &SettingsRemoteControl::pushSubsheetsState);
    for (const AlertModel* alert : {&m_window.preflightAlert, &m_window.resultAlert, &m_window.edits->saveAlert})
        connect(alert, &AlertModel::changed, this, &SettingsRemoteControl::pushSubsheetsState);
}

bool SettingsRemoteControl::isAddressedHere(const RemoteStep& step) const {
    if (!step.queueName.isEmpty())
        return step.queueName == m_window.printer().name;
    return step.serial.isEmpty() || step.serial == m_window.printer().serialNumber;
}

SubsheetsUIState SettingsRemoteControl::subsheetsState() const {
    const StagedEdits& edits = *m_window.edits;
    SubsheetsUIState state{.renameOpen = m_tools.queue->showRename(),
                           .renameText = m_tools.queue->renameText(),
                           .rawPrintOpen = m_tools.rawPrint->isShown(),
                           .rawPrintText = m_tools.rawPrint->text(),
                           .rawPrintBusy = m_tools.rawPrint->isBusy(),
                           .rawPrintStatus = m_tools.rawPrint->status(),
                           .powerTestOpen = m_tools.powerTest->isShown(),
                           .preflightAlertOpen = m_window.preflightAlert.isOpen(),
                           .preflightTitle = m_window.preflightAlert.alert().title,
                           .preflightMessage = m_window.preflightAlert.alert().message,
                           .reviewOpen = m_tools.review->isShown(),
                           .reviewStars = m_tools.review->stars(),
                           .labelSizeOpen = m_window.showLabelSize(),
                           .saveAlertOpen = edits.saveAlert.isOpen(),
                           .saveAlertMessage = edits.saveAlert.alert().message,
                           .resultAlertOpen = m_window.resultAlert.isOpen(),
                           .resultAlertMessage = m_window.resultAlert.alert().message,
                           .pendingEdits = edits.pendingEdits()};
    if (const auto& editor = edits.editingField()) {
        state.infoEditorKind = editField(editor->kind).name;
        state.infoEditorValue = edits.staged(editor->kind).value_or(QString());
        state.infoEditorCurrent = edits.currentDisplayValue(editor->kind);
    }
    return state;
}

void SettingsRemoteControl::pushSubsheetsState() {
    if (const SubsheetsUIState state = subsheetsState(); m_window.isOpen() && state != m_published) {
        m_published = state;
        m_window.target.services.mirrors.openSubsheetsUIState.set(state);
    }
}

}
