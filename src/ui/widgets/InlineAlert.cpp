/*
 * Shows the open alert of a model as a tinted card with a button for each choice. The observer set
 * up in the constructor picks symbol and colours, then render rebuilds the texts and buttons. A
 * click goes to the model, not to the card, and the forms given to holdOff are enabled or disabled
 * by whether the model is open.
 */
#include "ui/widgets/InlineAlert.h"

#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Symbol.h"
#include "ui/widgets/model/ViewModel.h"

namespace corvane {

namespace {

constexpr int symbolSize = 20;

// Every role but cancel is filled; which button is the default is set apart from this, in render.
Button::Look lookOf(AlertButton::Role role) {
    return role == AlertButton::Role::cancel ? Button::Look{} : Button::Look{.kind = Button::Kind::primary};
}

}

InlineAlert::InlineAlert(AlertModel& model, std::function<bool()> isGood)
    : m_model(model),
      m_isGood(std::move(isGood)),
      m_title(new Label({}, Type::headline)),
      m_message((new Label({}, Type::callout))->wrapped()->selectable()),
      m_buttons(row({stretch})) {
    auto* symbol = new Symbol({}, symbolSize);
    setLayout(row({{symbol, Qt::AlignTop}, {column({m_title, m_message, m_buttons}, {.spacing = 6}), 1}},
                  {.spacing = 10, .margins = 12}));
    setAccessibleName("Result");
    observe(model, this, [=, this] {
        const bool isGood = m_isGood();
        symbol->setSymbol(isGood ? "checkmark.circle.fill" : "exclamationmark.triangle.fill",
                          isGood ? Tone::velmoraSuccess : Tone::velmoraError);
        setLook(CardLook::tinted(isGood ? Tone::velmoraSuccess : Tone::velmoraError));
        render();
    });
}

void InlineAlert::holdOff(QWidget* form) {
    m_heldOff.append(form);
    // Applied at once, so a form added while an alert is open does not stay usable until the next
    // render.
    form->setEnabled(!m_model.isOpen());
}

void InlineAlert::render() {
    const Alert& alert = m_model.alert();
    m_title->setText(alert.title);
    m_message->setText(alert.message);
    clearLayout(m_buttons);
    // The stretch goes in before the buttons and pushes them to the right.
    m_buttons->addStretch();
    for (const AlertButton& choice : alert.buttons) {
        // The handler holds its own copy of the title, because `choice` refers into the model's
        // alert, which may have changed by the time of the click.
        auto* button = new Button(choice.title, lookOf(choice.role),
                                  [model = &m_model, title = choice.title] { model->choose(title); });
        m_buttons->addWidget(button);
        button->setDefault(choice.role == AlertButton::Role::preferred);
    }
    setVisible(m_model.isOpen());
    for (const QPointer<QWidget>& form : std::as_const(m_heldOff)) {
        // A form may have been deleted since holdOff; its QPointer is then null.
        if (form)
            form->setEnabled(!m_model.isOpen());
    }
    // Takes the keyboard to the last button, after the card is shown and the forms are disabled. A
    // layout with nothing but a stretch counts as empty, so the null widget() of a stretch is not
    // used.
    if (m_model.isOpen() && !m_buttons->isEmpty())
        m_buttons->itemAt(m_buttons->count() - 1)->widget()->setFocus();
}

}
