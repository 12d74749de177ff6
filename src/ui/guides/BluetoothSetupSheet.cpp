/*
 * Builds the dialog around a BluetoothSetupModel and starts its set-up run from the constructor.
 * The model's outcome drives everything that changes: none means the run is still going, otherwise
 * it holds success or a failure text. Two observers, one in the header and one in the phase block,
 * redraw from it. Closing by button or Escape is possible only once there is an outcome, and Try
 * Again starts the same run over.
 */
#include "ui/guides/BluetoothSetupSheet.h"

#include "core/Compose.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

#include <QScrollArea>

namespace corvane {

namespace {

Label* explanation(const QString& text) {
    return (new Label(text, Type::callout, Tone::secondary))->wrapped();
}

}

BluetoothSetupSheet::BluetoothSetupSheet(AppServices services, UnsetPrinter printer)
    : m_model(std::make_shared<BluetoothSetupModel>(services, std::move(printer))) {
    setWindowTitle("Set Up Bluetooth Printer");
    setLayout(column({scrolling(
        column({header(), divider(), printerBlock(), phaseBlock(), stretch}, {.spacing = 16, .margins = 20}))}));
    setFixedSize(440, 380);
    // Started last, so both observers are already in place when the run changes the outcome. The
    // task is not awaited: the constructor returns while set-up is still going on.
    m_model->runSetup();
}

QLayout* BluetoothSetupSheet::header() {
    auto* symbol = new Symbol({}, 24);
    auto* close = new Button("Close", {.kind = Button::Kind::primary, .tone = Tone::gray}, [this] { reject(); });
    QWidget* bar = group(row({symbol, new Label(windowTitle(), Type::title3.semibold()), stretch, close}));
    // Close is hidden while set-up runs. The bar is pinned to that button's height so that the
    // rest of the sheet doesn't shift when it appears.
    bar->setFixedHeight(close->sizeHint().height());
    observe(*m_model, this, [=, this] {
        const std::optional<Outcome>& outcome = m_model->outcome();
        close->setVisible(outcome.has_value());
        if (!outcome)
            symbol->setSymbol("dot.radiowaves.left.and.right", Tone::velmoraPrimary);
        else if (outcome->ok)
            symbol->setSymbol("checkmark.circle.fill", Tone::velmoraSuccess);
        else
            symbol->setSymbol("exclamationmark.triangle.fill", Tone::velmoraError);
    });
    return row({bar});
}

QLayout* BluetoothSetupSheet::printerBlock() const {
    const UnsetPrinter& printer = m_model->printer();
    return column({new Label(printer.model + " — Bluetooth", Type::headline),
                   new Label("MAC " + printer.macAddress, Type::caption.monospaced(), Tone::secondary),
                   new Label("Serial " + printer.serialNumber, Type::caption.monospaced(), Tone::secondary)},
                  {.spacing = 3});
}

QLayout* BluetoothSetupSheet::phaseBlock() {
    QVBoxLayout* block = column({});
    observe(*m_model, this, [=, this] {
        // The block is rebuilt from nothing on each change. Without clearing it first, the text of
        // the new phase would be stacked under the old one.
        clearLayout(block);
        const std::optional<Outcome>& outcome = m_model->outcome();
        if (!outcome) {
            block->addLayout(
                column({row({new Spinner, new Label("Pairing and installing the driver…"), stretch}),
                        explanation(compose("This pairs the printer over Bluetooth (PIN {}) and creates its "
                                            "print queue automatically. No input needed.",
                                            m_model->pin()))}));
        } else if (outcome->ok) {
            block->addLayout(column(
                {new Label("✓ The Bluetooth printer is set up and ready to print.", Type::body.medium(),
                           Tone::velmoraSuccess),
                 explanation(
                     "It now appears in your installed printers — click the gear next to it to open Settings.")}));
        } else {
            // The retry clears the outcome before it does anything else, which brings the spinner
            // back in place of this failure text.
            auto* again = new Button("Try Again", {.kind = Button::Kind::primary, .tone = Tone::velmoraSuccess},
                                     [this] { m_model->runSetup(); });
            block->addLayout(
                column({new Label("✗ Couldn't finish Bluetooth setup.", Type::body.medium(), Tone::velmoraError),
                        explanation(outcome->text),
                        explanation("Make sure the printer is powered on and in Bluetooth range, then try again."),
                        Gap{4}, row({again, stretch})}));
        }
    });
    return block;
}

// Until there is an outcome, every key that reaches the dialog is dropped here, not just Escape.
void BluetoothSetupSheet::keyPressEvent(QKeyEvent* event) {
    if (m_model->outcome()) // Escape is the Close button, which is not there yet.
        QDialog::keyPressEvent(event);
}

}
