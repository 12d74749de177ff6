/*
 * Each row builder makes its controls, sends the user's input to the model's draft and registers
 * an observer that copies the draft back into the controls. The language is read while the rows
 * are built: it decides the window title, the darkness label and range, and whether tear-off
 * offers Off. A sheet therefore fits only the language it was built for. The row's Save button,
 * not this dialog, has the draft stored.
 */
#include "ui/pages/PrinterLanguageOptionsSheet.h"

#include "core/Compose.h"
#include "ui/pages/model/PrinterLanguageModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/VelmoraStyle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace corvane {

namespace {

constexpr char unsetTitle[] = "Printer setting";

QLayout* labelled(const QString& label, LayoutItem controls) {
    return row({Label::inColumn(label, 120), controls, stretch}, {.spacing = 10});
}

/// Its first entry stands for no override.
QComboBox* overridePicker(const QString& name) {
    auto* picker = new QComboBox;
    picker->setAccessibleName(name);
    picker->setFixedWidth(180);
    picker->addItem(unsetTitle);
    return picker;
}

}

PrinterLanguageOptionsSheet::PrinterLanguageOptionsSheet(std::shared_ptr<PrinterLanguageModel> model)
    : m_model(std::move(model)) {
    setWindowTitle(title(m_model->draft().language) + " options");
    auto* explanation = new Label("Leave an option on “Printer setting” to keep what is stored in the printer. "
                                  "Changes take effect after you click Save.",
                                  Type::callout, Tone::secondary);
    auto* reset = new Button("Reset to printer settings", [this] { m_model->resetToPrinterSettings(); });
    auto* done = new Button("Done", {.kind = Button::Kind::primary}, [this] { accept(); });
    setLayout(column({new Label(windowTitle(), Type::headline), explanation->wrapped(), divider(), makeDarkness(),
                      makeMedia(), makeTearOff(), Gap{4}, row({reset, stretch, done})},
                     {.spacing = 14, .margins = 20}));
    done->setDefault(true);
    constexpr int width = 440;
    // The wrapped explanation makes the height depend on the width, so the height is asked for
    // only once the whole layout is in place, and for the very width that is then fixed.
    setFixedSize(width, heightForWidth(width));
}

bool PrinterLanguageOptionsSheet::isTSPL() const {
    return m_model->draft().language == PrinterLanguage::tspl;
}

QLayout* PrinterLanguageOptionsSheet::makeDarkness() {
    const QString label = isTSPL() ? "Density" : "Darkness (~SD)";
    auto* isSet = new QCheckBox("Set");
    // `clicked` is emitted for the user's clicks but not for the observer's setChecked. With
    // `toggled`, showing a stored darkness of 5 would call overrideDarkness(true) and replace it
    // with the usual 10 or 20.
    connect(isSet, &QCheckBox::clicked, this, [this](bool isOn) { m_model->overrideDarkness(isOn); });
    auto* unset = new Label(unsetTitle, Type::body, Tone::secondary);

    const auto range = QueueLanguageOptions::darknessRange(m_model->draft().language);
    auto* stepper = new QSpinBox;
    stepper->setAccessibleName(label);
    // Set before valueChanged is connected: a spin box moves its value into a new range and
    // reports that as a change, which would put a darkness into a draft that has none.
    stepper->setRange(range.lowest, range.highest);
    stepper->setSuffix(compose("  ({}–{})", range.lowest, range.highest));
    connect(stepper, &QSpinBox::valueChanged, this, [this](int value) { m_model->setDarkness(value); });

    QWidget* controls = group(row({isSet, unset, stepper}, {.spacing = 10}));
    controls->setFixedHeight(VelmoraStyle::controlHeight);
    observe(*m_model, this, [=, this] {
        const std::optional<int> darkness = m_model->draft().darkness;
        isSet->setChecked(darkness.has_value());
        unset->setVisible(!darkness);
        stepper->setVisible(darkness.has_value());
        // setValue also emits valueChanged, so the signal is blocked to keep a refresh from
        // calling setDarkness again. The comparison leaves the box alone when it already shows the
        // draft's number, so text being typed is not rewritten.
        const QSignalBlocker quiet(stepper);
        if (darkness && *darkness != stepper->value())
            stepper->setValue(*darkness);
    });
    return labelled(label, controls);
}

QLayout* PrinterLanguageOptionsSheet::makeMedia() {
    QComboBox* picker = overridePicker("Media type");
    for (const MediaMode mode : allMediaModes)
        picker->addItem(title(mode));
    // Entry 0 is “Printer setting”, so the modes are shifted by one: entry 1 is allMediaModes[0],
    // and entry 0 clears the override.
    connect(picker, &QComboBox::activated, this, [this](int index) {
        m_model->setMedia(index == 0 ? std::nullopt : std::optional(allMediaModes.at(size_t(index - 1))));
    });
    observe(*m_model, this, [=, this] {
        const std::optional<MediaMode> media = m_model->draft().media;
        picker->setCurrentText(media ? title(*media) : unsetTitle);
    });
    return labelled(picker->accessibleName(), picker);
}

QLayout* PrinterLanguageOptionsSheet::makeTearOff() {
    QComboBox* picker = overridePicker("Tear-off");
    picker->addItem("On", true);
    if (isTSPL())
        picker->addItem("Off", false);
    picker->setPlaceholderText("Off"); // As chosen under TSPL: ZPL keeps it, but does not offer it.
    connect(picker, &QComboBox::activated, this, [=, this](int index) {
        // Entry 0 carries no data, and toBool() would turn that into false, the same as Off. It
        // has to be told apart by its index.
        m_model->setTearOff(index == 0 ? std::nullopt : std::optional(picker->itemData(index).toBool()));
    });
    observe(*m_model, this, [=, this] {
        const std::optional<bool> tearOff = m_model->draft().tearOff;
        // On is entry 1 and, where it is listed, Off is entry 2. For a draft of false without an
        // Off entry, findData gives -1, which selects nothing and lets the placeholder show.
        picker->setCurrentIndex(tearOff ? picker->findData(*tearOff) : 0);
    });
    return labelled(picker->accessibleName(), picker);
}

}
