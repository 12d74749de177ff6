#include "ui/settings/InfoRowViews.h"

#include "core/Compose.h"
#include "ui/pages/PrinterLanguageRow.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/InstantTooltip.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QDesktopServices>
#include <QUrl>

#include <utility>

namespace corvane {

using enum Button::Kind;

namespace {

constexpr int labelWidth = 150;
constexpr int rowHeight = 22;

QWidget* labelledRow(const QString& title, LayoutItem content) {
    Label* label = Label::inColumn(title, labelWidth);
    label->setFixedHeight(rowHeight);
    return group(row({{label, Qt::AlignTop}, content}));
}

Label* valueLabel(TextStyle style = Type::callout, Tone tone = Tone::text) {
    return (new Label({}, style, tone))->selectable();
}

InfoRowView textRow(const InfoRow& info) {
    Label* value = valueLabel(info.kind == InfoRow::Kind::colored ? Type::callout.medium() : Type::callout)->wrapped();
    value->setMinimumWidth(1); // A long address without a place to break must not widen the tab.
    value->setContentsMargins(0, 3, 0, 3);
    return {labelledRow(info.label, {value, 1}), [value](const InfoRow& now) {
                value->setText(now.value);
                value->setTone(now.tone);
            }};
}

InfoRowView secretRow(const InfoRow& info) {
    Label* value = valueLabel()->elided();
    auto* reveal = new Button({}, {.kind = borderless});
    reveal->setCheckable(true);
    reveal->setAccessibleName("Show " + info.label);
    const auto render = [=] {
        const bool hasSecret = value->text() != SettingFormats::placeholder;
        const bool isMasked = hasSecret && !reveal->isChecked();
        value->setVisible(!isMasked);
        reveal->setVisible(hasSecret);
        reveal->setText(isMasked ? "••••••••" : "");
        reveal->setLook({.kind = borderless, .symbol = isMasked ? "eye" : "eye.slash", .style = Type::callout});
        setPlainToolTip(reveal, isMasked ? "Click to show." : "Click to hide.");
    };
    QObject::connect(reveal, &Button::toggled, reveal, render);
    return {labelledRow(info.label, {row({value, reveal, stretch}, {.spacing = 4}), 1}), [=](const InfoRow& now) {
                value->setText(now.value);
                render();
            }};
}

InfoRowView linkRow(const InfoRow& info) {
    const auto address = std::make_shared<QUrl>(); // The printer's, which may move while the window is open.
    auto* link = new Button({}, {.kind = borderless, .symbol = "globe", .tone = Tone::blue, .style = Type::callout},
                            [address] { QDesktopServices::openUrl(*address); });
    link->setCursor(Qt::PointingHandCursor);
    setPlainToolTip(link, "Opens the printer's embedded Web UI in your default browser.");
    const auto display = [=](const InfoRow& now) {
        link->setText(now.value);
        *address = QUrl(now.value);
    };
    display(info);
    return {labelledRow(info.label, {row({link, stretch}), 1}), display};
}

/// The queue's options go with its device URI, which a reinstall of the queue may change while the window is open.
InfoRowView languageRow(const InfoRow& info, const Paths& paths) {
    QWidget* holder = group(column({}));
    const auto deviceURI = std::make_shared<std::optional<QString>>();
    const auto display = [holder, deviceURI, paths = &paths](const InfoRow& now) {
        if (std::exchange(*deviceURI, now.value) == now.value)
            return;
        clearLayout(holder->layout());
        holder->layout()->addWidget(new PrinterLanguageRow(*paths, now.value, labelWidth));
    };
    display(info);
    return {holder, display};
}

InfoRowView editableRow(const InfoRow& info, const std::shared_ptr<StagedEdits>& edits, Clock& clock) {
    const EditField& field = editField(info.field);
    Label* current = valueLabel()->elided();
    Label* staged = valueLabel(Type::callout.medium(), Tone::blue)->elided();
    auto* mark =
        new InstantTooltip(new Symbol("pencil.circle.fill", 15, Tone::blue),
                           "This field has a pending change. Click Save in the section header to apply it.", clock, 5s);
    QWidget* change = group(row({new Symbol("arrow.right", 12, Tone::secondary), staged, mark}, {.spacing = 6}));

    auto* edit = new Button({}, {.kind = borderless, .symbol = "gearshape"},
                            [edits, kind = field.kind] { edits->openEditor(kind); });
    edit->setAccessibleName("Edit " + QString(field.label));
    setPlainToolTip(edit, compose("Edit {} — opens a dialog to set a new value.", field.label));

    const auto display = [=, &field](const InfoRow& now) {
        const std::optional<QString> value = edits->staged(field.kind);
        QFont font = current->font();
        font.setStrikeOut(value.has_value());
        current->setFont(font);
        current->setText(now.value);
        current->setTone(value ? Tone::secondary : Tone::text);
        staged->setText(value ? field.prettyStaged(*value) : QString());
        change->setVisible(value.has_value());
    };
    return {labelledRow(info.label, {row({current, change, stretch, edit}, {.spacing = 6}), 1}), display};
}

QWidget* saveControls(const QString& title, InfoSectionID id, const std::shared_ptr<StagedEdits>& edits,
                      QWidget* header) {
    auto* discard = new Button("Discard", {.kind = borderless, .style = Type::caption}, [=] { edits->discard(id); });
    auto* save = new Button("Save", {.kind = primary, .symbol = "tray.and.arrow.down", .style = Type::caption},
                            [=] { edits->save(id); });
    discard->setAccessibleName("Discard " + title);
    save->setAccessibleName("Save " + title);

    QWidget* controls = group(row({discard, save}, {.spacing = 6}));
    controls->setParent(header);
    observe(*edits, controls, [=] {
        controls->setVisible(edits->hasPending(id) || edits->isSaving(id));
        save->showSpinner(edits->isSaving(id));
        discard->setEnabled(!edits->isSaving(id));
        save->setEnabled(!edits->isSaving(id));
    });
    return controls;
}

}

InfoRowView makeInfoRow(const InfoRow& info, const MoreSettingsModel& window) {
    const Runtime& runtime = window.target.services.runtime;
    switch (info.kind) {
    case InfoRow::Kind::secret: return secretRow(info);
    case InfoRow::Kind::link: return linkRow(info);
    case InfoRow::Kind::editable: return editableRow(info, window.edits, runtime.clock);
    case InfoRow::Kind::language: return languageRow(info, runtime.paths);
    default: return textRow(info);
    }
}

QWidget* makeSectionHeader(const InfoSection& section, const std::shared_ptr<StagedEdits>& edits) {
    auto* line = row({new Symbol(section.symbol, 16, Tone::velmoraPrimary),
                      new Label(section.title, Type::headline, Tone::velmoraPrimary), stretch},
                     {.spacing = 6});
    QWidget* header = group(line);
    header->setMinimumHeight(rowHeight + 4); // The rows stay where they are when the buttons appear.
    if (section.editable)
        line->addWidget(saveControls(section.title, *section.editable, edits, header));
    return header;
}

}
