/*
 * Lays out the firmware upload window and keeps it in step with a FirmwareUploadModel, which holds
 * the chosen file, transport, progress and log. The section methods build their widgets once, and
 * observers then refill them when the model changes. User actions go the other way: picking a
 * file, Upload and Return call into the model. Showing and closing the window are reported to the
 * model too, and a close is refused while an upload runs.
 */
#include "ui/guides/FirmwareUploadSheet.h"

#include "core/Compose.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/Symbol.h"

#include <QCloseEvent>
#include <QProgressBar>

namespace corvane {

namespace {

constexpr QSize panelSize(560, 540);
// The bar counts whole steps, so a fraction is shown to a tenth of a percent: 0.4567 becomes
// int(456.7), which is step 456.
constexpr int progressSteps = 1000;

// Phases other than succeeded and failed all get the secondary tone.
Tone statusTone(FirmwareUploadModel::Phase phase) {
    using enum FirmwareUploadModel::Phase;
    return phase == succeeded ? Tone::green : phase == failed ? Tone::red : Tone::secondary;
}

}

void FirmwareUploadSheet::showPanel(FloatingPanelController& panels, AppServices services,
                                    const InstalledPrinter& printer) {
    // The content key joins queue name and serial number, so "Lab" with serial "123" gives
    // "Lab/123", and two printers that share only one of the two still get different keys.
    panels.show({.id = panelID,
                 .contentKey = printer.name + u'/' + printer.serialNumber,
                 .title = "Firmware Upload — " + printer.displayName,
                 .size = panelSize},
                [&] {
                    // This lambda captures the arguments of showPanel by reference, so it can run
                    // only while showPanel does. The sheet takes its own copy of the printer.
                    auto* sheet = new FirmwareUploadSheet(services, printer);
                    // The panel gets a way to ask whether the sheet is busy. It holds a plain
                    // pointer to a model that the sheet owns, so it must not be called once the
                    // sheet is gone.
                    return PanelContent{sheet, [model = &sheet->model()] { return model->isUploading(); }};
                });
}

FirmwareUploadSheet::FirmwareUploadSheet(AppServices services, InstalledPrinter printer)
    : m_model(std::make_shared<FirmwareUploadModel>(services, std::move(printer))) {
    setLayout(column({header(),
                      divider(),
                      fileSection(),
                      divider(),
                      transportSection(),
                      divider(),
                      progressSection(),
                      divider(),
                      {logSection(), 1},
                      footer()},
                     {.spacing = 10, .margins = 16}));
    setMinimumSize(panelSize);
    new AlertPresenter(m_model->networkConfirmation, this);
}

// Qt sends no close event to a widget that is simply deleted, so the model is told here as well.
// After an ordinary close it therefore hears this twice.
FirmwareUploadSheet::~FirmwareUploadSheet() {
    m_model->disappeared();
}

// Hands the button back so that it can be wrapped right inside a layout expression. The Upload
// button doesn't use this, because it depends on more than whether an upload is running.
Button* FirmwareUploadSheet::whileNotUploading(Button* button) {
    observe(*m_model, button, [=, this] { button->setEnabled(!m_model->isUploading()); });
    return button;
}

QLayout* FirmwareUploadSheet::header() {
    const InstalledPrinter& printer = m_model->printer();
    auto* identity =
        new Label(compose("{} — {} — {}", printer.displayName, printer.connectionType, printer.serialNumber),
                  Type::callout, Tone::secondary);
    return row(
        {{column({new Label("Firmware Upload", Type::title3.semibold()), identity->elided()}, {.spacing = 2}), 1},
         whileNotUploading(
             new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { close(); }))});
}

QLayout* FirmwareUploadSheet::fileSection() {
    // Eliding in the middle keeps both the start of a long file name and its extension in view.
    auto* name = (new Label)->elided(Qt::ElideMiddle);
    auto* size = new Label({}, Type::caption, Tone::secondary);
    auto* section = column({new Label("Firmware file", Type::caption, Tone::secondary),
                            row({whileNotUploading(new Button("Choose…", {.symbol = "doc"}, [this] { pickFile(); })),
                                 {group(column({name, size}, {.spacing = 0})), 1}},
                                {.spacing = 12})},
                           {.spacing = 6});
    observe(*m_model, this, [=, this] {
        const bool isChosen = !m_model->fileName().isEmpty();
        name->setText(isChosen ? m_model->fileName() : "No file selected");
        name->setTone(isChosen ? Tone::text : Tone::secondary);
        size->showText(isChosen ? formatBytes(m_model->fileSize()) : QString());
    });
    return section;
}

QLayout* FirmwareUploadSheet::transportSection() {
    auto* symbol = new Symbol({}, 16);
    auto* text = new Label({}, Type::callout.medium());
    observe(*m_model, this, [=, this] {
        const FirmwareUploadModel::TransportLine line = m_model->transportLine();
        symbol->setSymbol(line.symbol, line.tone);
        text->setText(line.text);
        text->setTone(line.tone);
    });
    return row({symbol, text, stretch});
}

QLayout* FirmwareUploadSheet::progressSection() {
    auto* percentage = new Label({}, Type::callout, Tone::secondary);
    auto* bar = new QProgressBar;
    bar->setRange(0, progressSteps);
    bar->setFixedHeight(10);
    auto* bytes = new Label({}, Type::caption, Tone::secondary);
    auto* rate = new Label({}, Type::caption, Tone::secondary);
    auto* status = (new Label({}, Type::callout))->wrapped()->selectable();
    observe(*m_model, this, [=, this] {
        const UploadProgress& progress = m_model->progress();
        percentage->setText(progress.percentageText());
        bar->setValue(int(progress.fraction() * progressSteps));
        bytes->setText(progress.byteText());
        rate->setText(progress.rateText(m_model->isUploading()));
        status->setText(m_model->statusMessage());
        status->setTone(statusTone(m_model->phase()));
    });
    return column({row({new Label("Progress", Type::callout.medium()), stretch, percentage}), bar,
                   row({bytes, stretch, rate}), status},
                  {.spacing = 4});
}

QLayout* FirmwareUploadSheet::logSection() {
    auto* lines = new TextArea({}, Type::caption2.monospaced());
    lines->setAccessibleName("Log");
    // The whole log is joined and handed over again on each change of the model, so the cost grows
    // with the length of the log.
    observe(*m_model, this, [=, this] { lines->display(m_model->logLines().join(u'\n')); });
    return column({new Label("Log", Type::caption, Tone::secondary), {lines, 1}}, {.spacing = 6});
}

QLayout* FirmwareUploadSheet::footer() {
    auto* upload = new Button({}, {.kind = Button::Kind::primary}, [this] { m_model->attemptUpload(); });
    upload->setMinimumWidth(110);
    observe(*m_model, this, [=, this] {
        upload->setText(m_model->isUploading() ? "Uploading…" : "Upload");
        // This governs the button only. Return and Enter call attemptUpload() directly, whatever
        // the button's state.
        upload->setEnabled(m_model->canUpload());
    });
    return row({stretch, whileNotUploading(new Button("Close", [this] { close(); })), upload});
}

void FirmwareUploadSheet::pickFile() {
    // open() returns at once and the choice arrives later through fileSelected. Cancelling emits
    // nothing, so the file chosen before stays. The "All files" filter means that selectFile can
    // be given a name that doesn't end in .bin.
    auto* chooser = FileChooser::make(this, "Select firmware (.bin)", "Firmware (*.bin);;All files (*)");
    chooser->setFileMode(QFileDialog::ExistingFile);
    chooser->setLabelText(QFileDialog::Accept, "Choose");
    connect(chooser, &QFileDialog::fileSelected, m_model.get(), &FirmwareUploadModel::selectFile);
    chooser->open();
}

// Qt also sends this event when a minimised window is restored, so appeared() can be called more
// than once for one sheet.
void FirmwareUploadSheet::showEvent(QShowEvent*) {
    m_model->appeared();
}

// Every attempt to close ends up here, including the window's own close button, which isn't
// disabled during an upload as the two Close buttons are. Ignoring the event keeps the window
// open. Otherwise it stays accepted and the window closes.
void FirmwareUploadSheet::closeEvent(QCloseEvent* event) {
    if (m_model->isUploading())
        event->ignore();
    else
        m_model->disappeared();
}

// A plain QWidget window doesn't close on Escape as a QDialog does. Going through close() means
// that closeEvent() still decides, so Escape has no effect during an upload.
void FirmwareUploadSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        close();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        m_model->attemptUpload();
    else
        QWidget::keyPressEvent(event);
}

}
