/*
 * Offers several ways to send printer code, all ending in the model: text from the editor, files
 * from the picker and files dropped on the editor. The widgets pass user input to the model, and
 * one observer writes the model's text, status and busy state back to them. While the model is
 * busy, that observer disables uploading, sending status permitting, and makes the editor
 * read-only, which also stops drops.
 */
#include "ui/settings/RawPrintSheet.h"

#include "ui/settings/RawPrintTextArea.h"
#include "ui/settings/model/RawPrintModel.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"

#include <QDesktopServices>

namespace corvane {

RawPrintSheet::RawPrintSheet(std::shared_ptr<RawPrintModel> model)
    : ToolSheet("Raw Print — ZPL / TSPL"), m_model(std::move(model)) {
    auto* upload = new Button("Upload File(s) to Print", {.symbol = "arrow.up.doc"}, [this] { pickFiles(); });
    setPlainToolTip(upload, "Select one or more files; each will be sent to the printer in order.");
    auto* heading = new Label("Provide ZPL, TSPL or other support printer language:", Type::headline);
    auto* editor = new RawPrintTextArea([this](const QString& text) { m_model->setText(text); },
                                        [this](const QList<QUrl>& files) { m_model->dropFiles(files); });
    editor->setAccessibleName(heading->text());
    editor->setMinimumHeight(200);
    auto* status = (new Label({}, Type::caption))->wrapped()->selectable();
    auto* send = new Button("Send to Printer", {.kind = Button::Kind::primary, .symbol = "paperplane"},
                            [this] { m_model->sendRawPrintText(); });

    setLayout(column(
        {makeHeader("terminal"),
         row({upload, new Label("(any file format — bytes sent verbatim)", Type::caption, Tone::secondary), stretch}),
         divider(),
         heading,
         {editor, 1},
         row({{status, 1}, send}),
         divider(),
         makeHelpRow(),
         row({makeCloseButton(), stretch})},
        {.spacing = 14, .margins = 24}));
    // This is a starting size, not a fixed one as setContent would give, so the sheet can be
    // enlarged and the editor's stretch factor gives it the extra height. expandedTo raises 560 by
    // 540 wherever the content's minimum is larger.
    resize(QSize(560, 540).expandedTo(minimumSizeHint()));
    editor->setFocus();

    // The widget pointers are captured by copy because the observer runs long after the
    // constructor's local variables are gone.
    observe(*m_model, this, [=, this] {
        const bool isBusy = m_model->isBusy();
        headerClose->setEnabled(!isBusy);
        upload->setEnabled(!isBusy);
        editor->setReadOnly(isBusy);
        editor->display(m_model->text());
        status->setText(m_model->status());
        status->setTone(m_model->statusIsFailure() ? Tone::velmoraError : Tone::secondary);
        send->setEnabled(m_model->canSendText());
        send->showSpinner(isBusy);
    });
}

// Whether the row is visible is decided once, when the sheet is built, while the page's address is
// read again at each click.
QWidget* RawPrintSheet::makeHelpRow() {
    QWidget* help = group(
        row({new Label("To print a ZPL/TSPL/Raw file from a command call, you may use ", Type::callout),
             new Label("labelpipe", Type::callout.monospaced(), Tone::velmoraPrimary), new Label(",", Type::callout),
             new Button("See detail", {.kind = Button::Kind::borderless, .style = Type::callout},
                        [this] { QDesktopServices::openUrl(m_model->helpPage()); }),
             stretch},
            {.spacing = 0}));
    help->setHidden(m_model->helpPage().isEmpty()); // The tool is the maker's, and only its page tells of it.
    return help;
}

void RawPrintSheet::pickFiles() {
    auto* picker = FileChooser::make(this, "Upload File(s) to Print");
    picker->setFileMode(QFileDialog::ExistingFiles);
    connect(picker, &QFileDialog::filesSelected, this,
            [this](const QStringList& paths) { m_model->sendRawPrintFiles(paths); });
    // open returns at once, so the paths arrive later through filesSelected. Cancelling the picker
    // emits no such signal, and nothing is sent.
    picker->open();
}

}
