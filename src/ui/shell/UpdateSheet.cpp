/*
 * Lays out the update dialog once and refills it from the model whenever the model reports a
 * change. Closing goes through reject(), which asks the model first.
 */
#include "ui/shell/UpdateSheet.h"

#include "ui/shell/model/UpdateModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace corvane {

UpdateSheet::UpdateSheet(UpdateModel& model) : m_model(model) {
    setWindowTitle("Software Update");
    auto* symbol = new Symbol(model.sheet().symbol, 36);
    auto* title = (new Label({}, Type::title3.semibold()))->wrapped();
    auto* message = (new Label({}, Type::body, Tone::secondary))->wrapped()->selectable();
    message->setFixedWidth(400);
    auto* progress = new QProgressBar;
    progress->setTextVisible(false);
    auto* close = new Button({}, [this] { reject(); });
    // Where closing is not allowed reject() does nothing, but the request to quit is still made.
    auto* quit = new Button("Quit Corvane", {.kind = Button::Kind::primary}, [this] {
        reject();
        QCoreApplication::quit();
    });

    setLayout(row({{symbol, Qt::AlignTop}, column({title, message, progress, Gap{6}, row({stretch, close, quit})})},
                  {.spacing = 14, .margins = 20}));
    // Ties the dialog to its size hint, so it grows and shrinks as the message, the bar and the
    // Quit button change.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    observe(model, this, [=, this] {
        const UpdateSheetContent content = m_model.sheet();
        symbol->setSymbol(content.symbol, content.tone);
        title->setText(content.title);
        message->setText(content.message);
        progress->setHidden(!content.showsProgress);
        // With minimum and maximum both 0, QProgressBar shows a busy indicator, which stands for
        // an unknown percentage. A known 40 is shown as 40 of 100.
        progress->setMaximum(m_model.percent() ? 100 : 0);
        progress->setValue(m_model.percent().value_or(0));
        close->setText(content.closeTitle);
        close->setEnabled(content.canClose);
        quit->setHidden(!content.offersQuit);
    });
}

// QDialog also sends the Escape key and the window's close button here, so this one check covers
// them as well as the buttons.
void UpdateSheet::reject() {
    if (m_model.sheet().canClose)
        QDialog::reject();
}

}
