/// What a settings window does to the printer's queue rather than to the printer: renaming it, in a sheet of its own,
/// and deleting it.
#pragma once

#include "ui/settings/model/MoreSettingsModel.h"

namespace corvane {

class QueueTools : public ViewModel {
public:
    explicit QueueTools(std::shared_ptr<MoreSettingsModel> window) : m_window(std::move(window)) {}

    [[nodiscard]] bool showRename() const { return m_showRename; }
    /// With the present name to edit.
    void openRename();
    void closeRename() { change(m_showRename, false); }

    [[nodiscard]] const QString& renameText() const { return m_renameText; }
    void setRenameText(const QString& text) { change(m_renameText, text); }

    /// Closes the sheet and changes the queue's description; its name, driver and access list stay.
    QCoro::Task<> renamePrinter(QString newName);

    /// Asks first. A printer that is plugged in or answers on the network gets its queue again from the refresh that
    /// follows, so the question says so.
    QCoro::Task<> askToDelete();

    /// Closes the window once the queue is gone.
    QCoro::Task<> deletePrinter();

private:
    const std::shared_ptr<MoreSettingsModel> m_window;
    bool m_showRename = false;
    QString m_renameText;
};

}
