/*
 * Shows a language picker, an options button, a Save button and a note on one line, or a sentence
 * in their place when the language does not apply to the queue. The controls only call the model,
 * and one observer copies the draft's language, the note and whether saving is possible back into
 * them. The options sheet is given the same model, so its edits land in the draft that Save
 * stores.
 */
#include "ui/pages/PrinterLanguageRow.h"

#include "core/Compose.h"
#include "ui/pages/PrinterLanguageOptionsSheet.h"
#include "ui/pages/model/PrinterLanguageModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"

#include <QShowEvent>

namespace corvane {

PrinterLanguageRow::PrinterLanguageRow(const Paths& paths, const QString& deviceURI, int labelWidth)
    : m_model(std::make_shared<PrinterLanguageModel>(paths, deviceURI)),
      m_options(
          this, [this] { return new PrinterLanguageOptionsSheet(m_model); },
          [this] { m_model->setShowOptions(false); }) {
    auto* line = row({Label::inColumn("Printer Language:", labelWidth)});
    if (m_model->applies())
        line->addLayout(makeControls(), 1);
    else
        line->addWidget(
            new Label("Not used — this queue prints through the older PPD driver", Type::callout, Tone::secondary), 1);
    setLayout(line);
    // The gear button only sets showOptions. This observer hands the flag to the presenter, whose
    // second callback sets it back to false.
    observe(*m_model, this, [this] { m_options.present(m_model->showOptions()); });
}

QLayout* PrinterLanguageRow::makeControls() {
    QStringList titles;
    for (const PrinterLanguage language : allPrinterLanguages)
        titles.append(title(language));
    auto* languages = new SegmentedControl(
        titles, [this](int index) { m_model->setLanguage(allPrinterLanguages.at(size_t(index))); });
    languages->setAccessibleName("Printer Language");
    auto* options = new Button({}, {.kind = Button::Kind::borderless, .symbol = "gearshape"},
                               [this] { m_model->setShowOptions(true); });
    auto* save = new Button("Save", {.style = Type::callout}, [this] { m_model->save(); });
    save->setAccessibleName("Save Printer Language");
    auto* note = (new Label({}, Type::caption))->wrapped();

    observe(*m_model, this, [=, this] {
        const PrinterLanguage language = m_model->draft().language;
        // `titles` was filled in the order of allPrinterLanguages, so a title's position here is
        // the same index that the picker's callback turns back into a language.
        languages->select(int(titles.indexOf(title(language))));
        options->setAccessibleName(compose("Advanced {} options", title(language)));
        setPlainToolTip(options, options->accessibleName());
        save->setEnabled(m_model->canSave());
        note->setText(m_model->note().text);
        note->setTone(m_model->note().ok ? Tone::secondary : Tone::velmoraError);
    });
    return row({languages, options, save, {note, 1}});
}

// Any other show reloads the stored options, so edits that were not saved are dropped when the row
// is hidden and shown again.
void PrinterLanguageRow::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) // A window that comes back from its icon keeps the draft.
        m_model->load();
}

}
