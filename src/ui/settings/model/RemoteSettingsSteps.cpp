#include "ui/settings/model/RemoteSettingsSteps.h"

#include "core/Compose.h"
#include "core/Json.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/settings/model/RemoteStepTable.h"

#include <algorithm>

namespace corvane {

namespace {

using Window = const std::shared_ptr<MoreSettingsModel>&;
using Step = const RemoteStep&;

/// Whatever support does to the settings, the user is to see.
StagedEdits& showSettings(Window window) {
    window->selectTab(MoreSettingsModel::Tab::settings);
    return *window->edits;
}

std::optional<EditFieldKind> kindOf(Step step) {
    const auto kind = parseEditFieldKind(step.parameters["kind"].toString());
    if (!kind)
        logRemoteStep(LogLevel::warn, compose("Remote {} missing / unknown kind — ignored.", step.action));
    return kind;
}

std::optional<InfoSectionID> sectionOf(Step step) {
    const auto section = parseInfoSection(step.parameters["section"].toString());
    if (!section)
        logRemoteStep(LogLevel::warn, compose("Remote {} missing / unknown section — ignored.", step.action));
    return section;
}

bool isRefusedWhileSaving(Window window, Step step, InfoSectionID section) {
    if (!window->edits->isSaving(section))
        return false;
    logRemoteStep(LogLevel::warn,
                  compose("Remote {} while {} save in flight — ignored.", step.action, toString(section)));
    return true;
}

/// "edits" is the text of a JSON object of texts, and is taken whole or not at all.
void mergeRemoteEdits(Window window, Step step) {
    const QJsonObject edits = Json::parse(step.parameters["edits"].toString().toUtf8()).toObject();
    if (!std::all_of(edits.begin(), edits.end(), [](const QJsonValue& value) { return value.isString(); }))
        return;
    int merged = 0;
    for (const EditField& field : editFields()) {
        if (edits.contains(field.pendingKey())) {
            window->edits->stage(field.kind, edits[field.pendingKey()].toString());
            ++merged;
        }
    }
    if (merged > 0)
        logRemoteStep(LogLevel::info, compose("Merged {} remote edit(s) from dashboard save payload.", merged));
}

void refreshInfo(Window window, Step) {
    if (!window->target.printerReady()) {
        logRemoteStep(LogLevel::warn, "Remote refresh-info but printer not ready — ignored.");
        return;
    }
    showSettings(window);
    window->configuration->refreshInformation();
}

void editAndSave(Window window, Step step) {
    const auto kind = kindOf(step);
    if (!kind || isRefusedWhileSaving(window, step, editField(*kind).section))
        return;
    showSettings(window).stage(*kind, step.parameters["value"].toString());
    window->edits->save(editField(*kind).section);
}

void stageField(Window window, Step step) {
    const auto kind = kindOf(step);
    if (!kind)
        return;
    const QString value = step.parameters["value"].toString();
    showSettings(window).stage(*kind, value);
    logRemoteStep(LogLevel::info,
                  compose("Staged remote edit {}='{}' — waiting for save-section.", editField(*kind).label, value));
}

void saveSection(Window window, Step step) {
    const auto section = sectionOf(step);
    if (!section)
        return;
    mergeRemoteEdits(window, step);
    if (!isRefusedWhileSaving(window, step, *section))
        showSettings(window).save(*section);
}

QCoro::Task<> saveInTurn(std::shared_ptr<StagedEdits> edits) {
    for (const InfoSectionID section : allInfoSections)
        co_await edits->save(section);
}

void saveAll(Window window, Step step) {
    mergeRemoteEdits(window, step);
    if (window->edits->pendingEdits().isEmpty()) {
        logRemoteStep(LogLevel::info, "Remote save-all but nothing is staged (even after merge) — ignored.");
        return;
    }
    showSettings(window);
    saveInTurn(window->edits);
}

void discardSection(Window window, Step step) {
    if (const auto section = sectionOf(step)) {
        showSettings(window).discard(*section);
        logRemoteStep(LogLevel::info, compose("Remotely discarded pending edits for section {}.", toString(*section)));
    }
}

void openEditor(Window window, Step step) {
    const auto kind = kindOf(step);
    if (!kind)
        return;
    StagedEdits& edits = showSettings(window);
    if (!edits.editingField() || edits.editingField()->kind != *kind)
        edits.openEditor(*kind);
}

constexpr RemoteStepRow<std::shared_ptr<MoreSettingsModel>> steps[] = {
    {"refresh-info", refreshInfo}, {"edit-field", editAndSave},
    {"stage-field", stageField},   {"save-section", saveSection},
    {"save-all", saveAll},         {"discard-section", discardSection},
    {"open-editor", openEditor},   {"close-editor", [](Window window, Step) { window->edits->closeEditor(); }},
};

}

void handleRemoteSettingsAction(const std::shared_ptr<MoreSettingsModel>& window, const RemoteStep& step) {
    performRemoteStep(steps, window, step);
}

}
