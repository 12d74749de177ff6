#include "ui/settings/model/StagedEdits.h"

#include "core/Compose.h"
#include "installer/DriverInstaller.h"

namespace corvane {

StagedEdits::StagedEdits(PrinterTarget target, std::shared_ptr<LiveConfiguration> configuration)
    : m_target(std::move(target)), m_configuration(std::move(configuration)) {
    connect(&saveAlert, &AlertModel::changed, this, [this] {
        if (!saveAlert.isOpen())
            m_unreadFailure.reset();
    });
}

void StagedEdits::showSaveAlert(const QString& text) {
    saveAlert.show({"Save", text});
}

std::optional<QString> StagedEdits::staged(EditFieldKind kind) const {
    const auto value = m_pendingEdits.find(editField(kind).pendingKey());
    return value == m_pendingEdits.end() ? std::nullopt : std::optional(*value);
}

bool StagedEdits::hasPending(InfoSectionID section) const {
    return std::ranges::any_of(editFields(),
                               [&](const EditField& field) { return field.section == section && staged(field.kind); });
}

QString StagedEdits::currentDisplayValue(EditFieldKind kind) const {
    return editField(kind).currentDisplayValue(m_configuration->allConfig());
}

void StagedEdits::stage(EditFieldKind kind, const QString& value) {
    m_pendingEdits[editField(kind).pendingKey()] = value;
    emit changed();
}

void StagedEdits::discard(InfoSectionID section) {
    for (const EditField& field : editFields()) {
        if (field.section == section)
            m_pendingEdits.remove(field.pendingKey());
    }
    emit changed();
}

void StagedEdits::openEditor(EditFieldKind kind) {
    closeEditor();
    change(m_editingField, EditFieldHandle{kind});
}

QCoro::Task<> StagedEdits::save(InfoSectionID section) {
    const auto batch =
        TSPLSettingsWriter::batch(section, m_pendingEdits, {m_target.dpi(), m_configuration->allConfig()});
    if (batch.edits.isEmpty() || !m_savingSections.insert(section).second)
        co_return;
    const auto self = keepAlive();
    emit changed();

    if (const Outcome sent = co_await send(section, batch); sent.ok) {
        for (const auto& edit : batch.edits) {
            if (staged(edit.kind) == edit.staged) // Otherwise it was changed meanwhile, and still has to be sent.
                m_pendingEdits.remove(editField(edit.kind).pendingKey());
        }
        emit changed();
        co_await m_configuration->refreshAfterChange();
        report(Outcome::success(compose("Saved {} change(s) to the printer.", batch.edits.size())));
    } else {
        report(Outcome::failure(compose(
            "Save failed: {}\n\nThe pending changes are still listed — try Save again or Discard.", sent.text)));
    }
    m_savingSections.erase(section);
    emit changed();
}

QCoro::Task<Outcome> StagedEdits::send(InfoSectionID section, TSPLSettingsWriter::Batch batch) {
    DriverInstaller& installer = m_target.services.installer;
    installer.log(compose("[InfoEdit] Saving section {} — {} field(s):", toString(section), batch.edits.size()));
    for (const auto& edit : batch.edits)
        installer.log(compose("[InfoEdit]   {} → {}", editField(edit.kind).label, edit.staged));
    installer.log("[InfoEdit] Combined TSPL:\n" + batch.text);

    PrinterManager& manager = m_target.services.printerManager;
    Outcome outcome;
    if (co_await m_target.useBluetoothForCommands())
        outcome = co_await manager.sendBluetoothCommandAsync(m_target.bluetoothAddress(), batch.text);
    else
        outcome = co_await manager.sendCommandTo(m_target.wiredAddress(), batch.text);
    installer.log(compose("[InfoEdit] save section ok:{} response:'{}'", outcome.ok, outcome.text.trimmed()));
    co_return outcome;
}

void StagedEdits::report(const Outcome& outcome) {
    // When several sections are saved, one's success must not wipe another's failure off the screen.
    if (!outcome.ok)
        m_unreadFailure = outcome.text;
    showSaveAlert(outcome.ok && m_unreadFailure ? outcome.text + "\n\n" + *m_unreadFailure : outcome.text);
}

}
