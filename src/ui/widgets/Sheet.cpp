/*
 * Opens and closes dialogs to match a model's state. `present` does nothing when the state already
 * fits; otherwise it makes a new dialog or ends the current one. A close that comes from the
 * dialog itself runs the callback, through which an alert's model learns that it was dismissed.
 * The alert presenter builds on this with a dialog laid out from the current alert.
 */
#include "ui/widgets/Sheet.h"

#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SheetPlacement.h"
#include "ui/widgets/model/ViewModel.h"

#include <QFrame>
#include <QScrollArea>

namespace corvane {

namespace {

Button::Look lookOf(AlertButton::Role role) {
    switch (role) {
    case AlertButton::Role::preferred: return {.kind = Button::Kind::primary};
    case AlertButton::Role::destructive: return {.kind = Button::Kind::primary, .tone = Tone::velmoraError};
    default: return {};
    }
}

/// A long message scrolls, so that the buttons stay on the screen.
QWidget* messageArea(const QString& message, int width) {
    constexpr int tallest = 360;
    auto* label = (new Label(message))->wrapped()->selectable();
    QScrollArea* area = scrolling(column({label, stretch}, {.spacing = 0}));
    area->setFocusPolicy(Qt::NoFocus);
    // A message 500 high gets 360 and scrolls; one 120 high gets just 120.
    area->setFixedSize(width, std::min(label->heightForWidth(width), tallest));
    return area;
}

}

SheetPresenter::SheetPresenter(QWidget* owner, std::function<QDialog*()> make, std::function<void()> onClosed)
    : m_owner(owner), m_make(std::move(make)), m_onClosed(std::move(onClosed)) {}

SheetPresenter::~SheetPresenter() {
    // Now rather than with the owner's other children, by which time the owner's model is gone.
    QObject::disconnect(m_closing);
    delete m_dialog;
}

void SheetPresenter::present(bool isShown) {
    if (isShown == !m_dialog.isNull())
        return;
    if (!isShown) {
        // Before `done`, which emits `finished` and would run the callback. The pointer is cleared
        // before `done` too, so code run by the closing already sees no dialog.
        QObject::disconnect(m_closing);
        std::exchange(m_dialog, nullptr)->done(QDialog::Rejected);
        return;
    }
    m_dialog = m_make();
    // The flags are passed on because `setParent` without them would make the dialog a child
    // inside the owner rather than a window.
    m_dialog->setParent(m_owner, m_dialog->windowFlags());
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    m_closing = QObject::connect(m_dialog, &QDialog::finished, m_owner, [this] {
        QObject::disconnect(m_closing);
        // Cleared before the callback, which may lead to `present` again.
        m_dialog = nullptr;
        m_onClosed();
    });
    placeSheet(*m_dialog);
    m_dialog->open();
}

AlertPresenter::AlertPresenter(AlertModel& model, QWidget* owner)
    : QObject(owner),
      m_model(model),
      m_sheet(
          owner, [this] { return makeDialog(); }, [this] { m_model.dismiss(); }) {
    observe(model, this, [this] {
        // Closing first makes a changed alert show as a new dialog, since `present(true)` alone
        // would keep the old one.
        m_sheet.present(false);
        m_sheet.present(m_model.isOpen());
    });
}

QDialog* AlertPresenter::makeDialog() const {
    const Alert& alert = m_model.alert();
    auto* dialog = new QDialog;
    dialog->setWindowTitle(alert.title);

    auto* buttons = row({stretch});
    auto* content = column({(new Label(alert.title, Type::title3.semibold()))->wrapped(), Gap{8}, buttons},
                           {.spacing = 10, .margins = 20});
    for (const AlertButton& choice : alert.buttons) {
        auto* button = new Button(choice.title, lookOf(choice.role),
                                  [model = &m_model, title = choice.title] { model->choose(title); });
        buttons->addWidget(button);
        button->setDefault(choice.role == AlertButton::Role::preferred);
    }
    // Inserted last, between title and gap, because its width follows the finished buttons: a row
    // 450 wide gives 450, one 300 wide gives 380.
    content->insertWidget(1, messageArea(alert.message, std::max(380, buttons->sizeHint().width())));
    // A line round it, so that it stands apart from the sheet under it also where no window manager frames it.
    auto* frame = new QFrame;
    frame->setObjectName("alertOutline");
    frame->setStyleSheet("#alertOutline { border: 1px solid palette(mid); }");
    frame->setLayout(content);
    QLayout* outline = column({frame}, {.spacing = 0});
    outline->setSizeConstraint(QLayout::SetFixedSize);
    dialog->setLayout(outline);
    return dialog;
}

}
