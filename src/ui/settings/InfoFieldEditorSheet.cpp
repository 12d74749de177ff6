#include "ui/settings/InfoFieldEditorSheet.h"

#include "ui/settings/model/FieldEditorModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/Symbol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QStyle>

namespace corvane {

using PaperUnit = FieldEditorModel::PaperUnit;

namespace {

constexpr QSize sheetSize{460, 320};
constexpr int wideField = 120;
constexpr int narrowField = 80;

Label* caption(const QString& text) {
    return (new Label(text, Type::caption, Tone::secondary))->wrapped();
}

Label* suffix(const QString& text) {
    return new Label(text, Type::body, Tone::secondary);
}

}

InfoFieldEditorSheet::InfoFieldEditorSheet(std::shared_ptr<FieldEditorModel> model) : m_model(std::move(model)) {
    setWindowTitle("Edit " + QString(m_model->field.label));
    auto* closeButton = new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { reject(); });
    auto* ok = new Button("OK", {.kind = Button::Kind::primary}, [this] { m_model->commit(); });
    Label* note =
        caption("This change will be staged. Click **Save** in the section header to apply it to the printer.");
    note->setTextFormat(Qt::MarkdownText);

    setLayout(column({row({new Symbol("pencil.circle.fill", 20, Tone::velmoraPrimary),
                           new Label(windowTitle(), Type::headline), stretch, closeButton}),
                      divider(), content(), note, stretch, row({stretch, ok})},
                     {.spacing = 12, .margins = 20}));
    setFixedSize(sheetSize.expandedTo({0, heightForWidth(sheetSize.width())}));
    ok->setDefault(true);
    observe(*m_model, this, [=, this] { ok->setEnabled(m_model->isValid()); });
    QWidget* first = findChild<QComboBox*>();
    (first ? first : findChild<QLineEdit*>())->setFocus(Qt::TabFocusReason);
}

QLayout* InfoFieldEditorSheet::content() {
    const FieldForm form = m_model->field.form;
    auto* lines = column({});
    if (const QString current = m_model->currentLine(); !current.isEmpty())
        lines->addWidget(caption(current));
    if (form != FieldForm::sizeOffset)
        lines->addLayout(valueRow());

    Label* hint = caption({});
    observe(*m_model, this, [=, this] { hint->showText(m_model->hint()); });
    lines->addWidget(hint);

    if (form == FieldForm::sizeOffset || form == FieldForm::sensorMode)
        lines->addWidget(sizeOffsetRow());
    if (form == FieldForm::darkness)
        lines->addLayout(lockCheckbox());
    return lines;
}

QLayout* InfoFieldEditorSheet::valueRow() {
    const EditField& field = m_model->field;
    switch (field.form) {
    case FieldForm::integer:
    case FieldForm::code:
    case FieldForm::darkness:
        return row({numberField(0, field.label, "Value", wideField), suffix(field.unit), stretch});
    case FieldForm::intensity: return row({new Label("Intensity"), numberField(0, "Intensity", "0–15", 100), stretch});
    case FieldForm::length: return row({numberField(0, field.label, "Value", wideField), unitSwitch(), stretch});
    case FieldForm::paperSize:
        return row({new Label("W"), numberField(0, "Width", "4.00", narrowField), suffix("×"), new Label("H"),
                    numberField(1, "Height", "6.00", narrowField), unitSwitch(), stretch});
    case FieldForm::point:
        return row({new Label("X"), numberField(0, "X", "0", narrowField), new Label("Y"),
                    numberField(1, "Y", "0", narrowField), suffix(field.unit), stretch});
    default: return row({dropdown(), stretch});
    }
}

QWidget* InfoFieldEditorSheet::sizeOffsetRow() {
    TextField* size = numberField(0, "Size", {}, narrowField);
    QWidget* line = group(row({new Label("Size"), size, new Label("Offset"),
                               numberField(1, "Offset", "0.00", narrowField), suffix("inch"), stretch}));
    line->setParent(this);
    observe(*m_model, this, [=, this] {
        const EditField* sized = m_model->sizeOffsetField();
        line->setVisible(sized != nullptr);
        if (sized)
            size->setPlaceholderText(sized->example);
    });
    return line;
}

QLayout* InfoFieldEditorSheet::lockCheckbox() {
    auto* lock = new QCheckBox("Lock darkness after saving");
    lock->setChecked(m_model->lockDensityAfter());
    connect(lock, &QCheckBox::clicked, this, [this](bool isOn) { m_model->setLockDensityAfter(isOn); });
    const int indent =
        style()->pixelMetric(QStyle::PM_IndicatorWidth) + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    return column({lock, column({caption("Prevents the driver from changing it later (recommended)."),
                                 caption("Lock state isn't shown — the checkbox sets what's saved.")},
                                {.spacing = 1, .margins = {indent, 0, 0, 0}})},
                  {.spacing = 2, .margins = {0, 4, 0, 0}});
}

QWidget* InfoFieldEditorSheet::dropdown() {
    auto* menu = new QComboBox;
    menu->setAccessibleName(m_model->field.label);
    menu->setMinimumWidth(280);
    for (const auto& option : m_model->options())
        menu->addItem(option.title, option.value);
    menu->setCurrentIndex(menu->findData(m_model->dropdownValue()));
    connect(menu, &QComboBox::currentIndexChanged, this,
            [=, this] { m_model->setDropdownValue(menu->currentData().toString()); });
    return menu;
}

QWidget* InfoFieldEditorSheet::unitSwitch() {
    auto* units =
        new SegmentedControl({FieldEditorModel::nameOf(PaperUnit::inches), FieldEditorModel::nameOf(PaperUnit::mm)},
                             [this](int index) { m_model->setPaperUnit(PaperUnit(index)); });
    units->setAccessibleName("Unit");
    units->select(int(m_model->paperUnit()));
    return units;
}

TextField* InfoFieldEditorSheet::numberField(std::size_t index, const QString& name, const QString& placeholder,
                                             int width) {
    auto* field = new TextField(placeholder, [=, this](const QString& text) { m_model->setNumber(index, text); });
    field->setAccessibleName(name);
    field->setFixedWidth(width);
    observe(*m_model, this, [=, this] { field->display(m_model->number(index)); });
    return field;
}

}
