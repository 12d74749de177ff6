/*
 * Builds three panes in one body, for progress, failure and the form, and shows one of them at a
 * time. The failure pane observes the model and refreshes its own texts, but the choice of pane
 * and the state of the update button change only when a derived tab calls `showState`. A derived
 * tab therefore has to call it whenever the model changes, and has to place the body and the
 * button in its own layout.
 */
#include "ui/network/AddressTab.h"

#include "core/Compose.h"
#include "platform/SystemWords.h"
#include "ui/network/SheetFooter.h"
#include "ui/network/StaticDHCPForm.h"
#include "ui/network/model/AddressTabModel.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

namespace corvane {

namespace {

struct FailureLook {
    const char* symbol;
    const char* title;
    QString advice;
};

FailureLook lookOf(LoadFailReason reason) {
    if (reason == LoadFailReason::wifiNotReady) {
        return {"wifi.exclamationmark", "WiFi not configured yet",
                "The printer is reachable over USB but its WiFi module hasn't joined a network. Use the “Connection "
                "Setup” tab first to enter your WiFi name and password — then come back here to set the IP mode."};
    }
    return {"cable.connector.slash", "USB cable required",
            compose("Connect the printer to this {} via USB cable, then tap Retry.", SystemWords::here().computer)};
}

}

// The members are initialised in the order the header declares them: `makeFailure` and the form
// dereference `m_model`, and `m_progress` takes in `m_progressMessage`, so those two must stay
// declared before their users. The lambda of `m_update` reads `m_model` only on a click.
AddressTab::AddressTab(std::shared_ptr<AddressTabModel> model)
    : m_body(new QWidget),
      m_update(new Button("Update", {.kind = Button::Kind::primary}, [this] { m_model->sendUpdate(); })),
      m_model(std::move(model)),
      m_progressMessage((new Label({}, Type::callout, Tone::secondary))->centered()),
      m_progress(
          group(column({stretch, {new Spinner(28), Qt::AlignHCenter}, m_progressMessage, stretch}, {.spacing = 12}))),
      m_failure(makeFailure()),
      m_form(group(column({new StaticDHCPForm(*m_model), stretch}, {.spacing = 14}))) {
    m_body->setLayout(column({m_progress, m_failure, m_form}, {.margins = sheetMargin}));
    m_update->setMinimumWidth(80);
    new AlertPresenter(m_model->alert, this);
}

void AddressTab::introduceForm(QLayout* line) {
    // The cast is unchecked, so `m_form` has to keep the box layout that `column` gave it in the
    // constructor.
    static_cast<QBoxLayout*>(m_form->layout())->insertLayout(0, line);
}

QWidget* AddressTab::makeFailure() {
    auto* symbol = new Symbol(lookOf(LoadFailReason::usb).symbol, 40);
    auto* title = (new Label({}, Type::headline))->centered();
    auto* advice = (new Label({}, Type::callout, Tone::secondary))->wrapped()->centered();
    auto* retry = new Button("Retry", {.kind = Button::Kind::primary}, [this] { m_model->loadCurrentSettings(); });
    observe(*m_model, this, [=, this] {
        // With no failure to show, the USB look merely fills the pane, which `showState` then
        // keeps hidden.
        const FailureLook look = lookOf(m_model->loadFailure().value_or(LoadFailReason::usb));
        symbol->setSymbol(look.symbol, Tone::orange);
        title->setText(look.title);
        advice->setText(look.advice);
    });
    return group(
        column({stretch, {symbol, Qt::AlignHCenter}, title, advice, Gap{4}, {retry, Qt::AlignHCenter}, stretch},
               {.spacing = 12, .margins = {24, 0}}));
}

void AddressTab::showState(const QString& progress) {
    // Loading wins over the caller's `progress`, which is dropped while the model loads.
    m_progressMessage->setText(m_model->isLoading() ? m_model->loadingMessage() : progress);
    const bool isInProgress = !m_progressMessage->text().isEmpty();
    // Progress comes before failure, so a failure that the model still reports stays covered while
    // a message is shown.
    const QWidget* shown = isInProgress ? m_progress : m_model->loadFailure() ? m_failure : m_form;
    for (QWidget* part : {m_progress, m_failure, m_form})
        part->setVisible(part == shown);
    m_update->setEnabled(m_model->updateEnabled());
}

}
