/// The changes to a printer's settings that wait in one settings window, the field whose editor is open, and the saving
/// of a section's changes as one batch. What has not been saved is lost with the window.
#pragma once

#include "ui/settings/model/LiveConfiguration.h"
#include "ui/settings/model/TSPLSettingsWriter.h"
#include "ui/widgets/model/AlertModel.h"

#include <QUuid>

#include <set>

namespace corvane {

struct EditFieldHandle {
    EditFieldKind kind;
    QUuid id = QUuid::createUuid(); // Each opening starts afresh.

    bool operator==(const EditFieldHandle&) const = default;
};

class StagedEdits : public ViewModel {
public:
    StagedEdits(PrinterTarget target, std::shared_ptr<LiveConfiguration> configuration);

    /// The report of the last save.
    AlertModel saveAlert;
    void showSaveAlert(const QString& text);

    [[nodiscard]] const PendingEdits& pendingEdits() const { return m_pendingEdits; }
    [[nodiscard]] std::optional<QString> staged(EditFieldKind kind) const;
    [[nodiscard]] bool hasPending(InfoSectionID section) const;
    [[nodiscard]] QString currentDisplayValue(EditFieldKind kind) const;

    /// The same printer's newer record, from the installed list: a save goes to its address.
    void adoptLatest(const InstalledPrinter& printer) { m_target.printer = printer; }

    /// Any text: one that yields no command stays staged, and is never sent.
    void stage(EditFieldKind kind, const QString& value);
    void discard(InfoSectionID section);

    [[nodiscard]] const std::optional<EditFieldHandle>& editingField() const { return m_editingField; }
    /// Takes the place of an editor that is open.
    void openEditor(EditFieldKind kind);
    void closeEditor() { change(m_editingField, std::nullopt); }

    /// From the call of `save` until its alert.
    [[nodiscard]] bool isSaving(InfoSectionID section) const { return m_savingSections.contains(section); }

    /// Sends the section's edits, reads the configuration again and reports in `saveAlert`. Does nothing while that
    /// section is being saved, or when there is nothing to send. Different sections may be saved side by side.
    QCoro::Task<> save(InfoSectionID section);

private:
    QCoro::Task<Outcome> send(InfoSectionID section, TSPLSettingsWriter::Batch batch);
    void report(const Outcome& outcome);

    PrinterTarget m_target;
    const std::shared_ptr<LiveConfiguration> m_configuration;
    PendingEdits m_pendingEdits;
    std::optional<EditFieldHandle> m_editingField;
    std::set<InfoSectionID> m_savingSections;
    std::optional<QString> m_unreadFailure;
};

}
