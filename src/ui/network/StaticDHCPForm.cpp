#include "ui/network/StaticDHCPForm.h"

#include "ui/network/model/AddressTabModel.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPropertyAnimation>
#include <QRadioButton>

namespace corvane {

using VelmoraTheme::color;

namespace {

/// Outlined in red while its text is no address.
class AddressEdit : public TextField {
public:
    explicit AddressEdit(TextHandler onEdited) : TextField("0.0.0.0", std::move(onEdited)) { setFixedWidth(162); }

protected:
    void paintEvent(QPaintEvent* event) override {
        TextField::paintEvent(event);
        if (text().isEmpty() || parseTypedAddress(text()))
            return;
        QPainter painter(this);
        paintBox(painter, rect(), {.outline = color(Tone::red, 0.8), .outlineWidth = 1.5});
    }
};

class DashedBox : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPen pen(color(Tone::gray, 0.6), 1, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({5, 3});
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

/// A widget that appears in front of the user's eyes fades in.
void reveal(QWidget* widget, bool isShown, std::chrono::milliseconds duration) {
    const bool wasVisible = widget->isVisible();
    widget->setVisible(isShown);
    if (wasVisible || !widget->isVisible())
        return;
    auto* effect = new QGraphicsOpacityEffect(widget);
    widget->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setDuration(int(duration.count()));
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QPropertyAnimation::finished, effect, [effect] { effect->setEnabled(false); });
    fade->start();
}

}

StaticDHCPForm::StaticDHCPForm(AddressTabModel& model) : m_model(model) {
    QWidget* block = staticBlock();
    setLayout(column({row({radioButton("DHCP", true), dhcpHelpButton(), stretch}, {.spacing = 2}),
                      row({radioButton("Static IP", false), stretch}), row({block}, {.margins = {24, 0, 0, 0}})},
                     {.spacing = 12}));
    observe(model, this, [=, this] { reveal(block, !m_model.form().isDHCP, 180ms); });
}

QWidget* StaticDHCPForm::radioButton(const QString& label, bool choosesDHCP) {
    auto* button = new QRadioButton(label, this);
    connect(button, &QRadioButton::clicked, this, [=, this] { m_model.setDHCP(choosesDHCP); });
    observe(m_model, this, [=, this] { button->setChecked(m_model.form().isDHCP == choosesDHCP); });
    return button;
}

QWidget* StaticDHCPForm::dhcpHelpButton() {
    auto* text = new Label("Suggest using DHCP — this app can automatically update the printer's IP address for the "
                           "driver. Choose this if you're not sure how to set up a static IP.",
                           Type::callout);
    auto* popover = new Card(column({text->wrapped()}, {.margins = 12}), {.radius = 0});
    popover->setParent(this, Qt::Popup);
    popover->setAttribute(Qt::WA_NoMouseReplay); // A click on the button closes it, and must not open it again.
    popover->setFixedSize(280, popover->heightForWidth(280));

    auto* button =
        new Button({}, {.kind = Button::Kind::borderless, .symbol = "questionmark.circle", .tone = Tone::secondary});
    button->setAccessibleName("About DHCP");
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &Button::clicked, popover, [=] {
        popover->move(button->mapToGlobal(QPoint(0, button->height() + 4)));
        popover->setVisible(!popover->isVisible());
    });
    return button;
}

QWidget* StaticDHCPForm::staticBlock() {
    auto* rows = column({}, {.spacing = 10, .margins = 14});
    for (const AddressField& field : addressFields)
        rows->addLayout(ipRow(field));

    auto* message = (new Label({}, Type::caption, Tone::orange))->wrapped();
    QWidget* warning =
        group(row({{new Symbol("exclamationmark.triangle.fill", 14, Tone::orange), Qt::AlignTop}, {message, 1}},
                  {.spacing = 6, .margins = {0, 2, 0, 0}}));
    rows->addWidget(warning);

    auto* block = new DashedBox;
    block->setLayout(rows);
    observe(m_model, this, [=, this] {
        message->setText(m_model.form().staticValidationMessage());
        reveal(warning, !m_model.form().allStaticFieldsValid(), 150ms);
    });
    return block;
}

QLayout* StaticDHCPForm::ipRow(const AddressField& field) {
    auto* label = new Label(field.label, Type::callout, Tone::secondary);
    label->setFixedWidth(94);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* edit = new AddressEdit([this, field](const QString& text) { m_model.setField(field, text); });
    edit->setAccessibleName(field.label);

    observe(m_model, this, [=, this] {
        // A character that the model has dropped must not send the cursor to the end.
        const qsizetype charactersAfterCursor = edit->text().size() - edit->cursorPosition();
        if (const QString& text = m_model.form().*field.text; text != edit->text()) {
            edit->setText(text);
            edit->setCursorPosition(int(text.size() - charactersAfterCursor));
        }
    });
    return row({label, edit, stretch});
}

}
