/*
 * Draws push buttons entirely by itself in three kinds, and leaves clicks, focus and the pressed
 * state to QPushButton. The look decides both size and paint, so setLook asks for a new layout and
 * a repaint. contentWidth and symbolPlace give the geometry that sizeHint, paintEvent and the
 * spinner share, which keeps the symbol and its spinner in one spot.
 */
#include "ui/widgets/Button.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

#include <QKeyEvent>
#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr int symbolGap = 6;

}

Button::Button(const QString& title, Look look, std::function<void()> action) : QPushButton(title) {
    // Qt makes buttons in a dialog auto-default, and Return could then press one that nobody chose
    // as the default.
    setAutoDefault(false);
    // Brings a repaint when the mouse enters or leaves, which the hover colours in paintEvent rely
    // on.
    setAttribute(Qt::WA_Hover);
    // QPushButton derives a shortcut from an "&" in the title. A later setText with an "&" would
    // set one again.
    setShortcut({});
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setLook(std::move(look));
    if (action)
        connect(this, &QPushButton::clicked, this, std::move(action));
}

Button::Button(const QString& title, std::function<void()> action) : Button(title, Look{}, std::move(action)) {}

void Button::setLook(Look look) {
    m_look = std::move(look);
    setFont(VelmoraTheme::font(m_look.kind == Kind::primary ? m_look.style.medium() : m_look.style));
    updateGeometry();
    update();
}

void Button::showSpinner(bool isShown) {
    // Whether a spinner exists is the state itself, so a repeated call keeps the one that is
    // there.
    if (isShown == (m_symbolSpinner != nullptr))
        return;
    delete std::exchange(m_symbolSpinner, nullptr);
    if (isShown) {
        m_symbolSpinner = new Spinner(symbolSize());
        m_symbolSpinner->setParent(this);
        m_symbolSpinner->move(symbolPlace().topLeft());
        m_symbolSpinner->show();
    }
    update();
}

// Symbol and text are centred together. With a style of size 13 the symbol is 16 wide; beside a
// text of 40 the content is 16 + 6 + 40 = 62, so in a button of 100 the symbol starts at 19 and
// the text at 41.
QRect Button::symbolPlace() const {
    return {(width() - contentWidth()) / 2, (height() - symbolSize()) / 2, symbolSize(), symbolSize()};
}

int Button::contentWidth() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    return m_look.symbol.isEmpty() ? textWidth : symbolSize() + (text().isEmpty() ? 0 : symbolGap + textWidth);
}

QSize Button::sizeHint() const {
    if (m_look.kind == Kind::borderless)
        return {contentWidth() + 8, m_look.style.size + 9};
    const bool isSmall = m_look.style.size < Type::body.size;
    // A text of 30 pixels in the body size gives 30 + 2 * 16 = 62, which is raised to the minimum
    // of 72. Smaller styles and buttons without text have no minimum. At body size, a symbol alone
    // comes out square: size + 3 + 14 wide and size + 17 high.
    const int padding = text().isEmpty() ? 7 : isSmall ? 10 : 16;
    return {std::max(contentWidth() + 2 * padding, isSmall || text().isEmpty() ? 0 : 72),
            m_look.style.size + (isSmall ? 12 : 17)};
}

bool Button::showsFocus() const {
    // Qt sets this attribute on the window when the focus is moved by keyboard.
    return hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

bool Button::event(QEvent* event) {
    // The symbol's place depends on the button's size, and the spinner is a child widget that does
    // not move along by itself.
    if (event->type() == QEvent::Resize && m_symbolSpinner)
        m_symbolSpinner->move(symbolPlace().topLeft());
    // Return presses the button that the keyboard has reached, rather than the dialog's default.
    if (event->type() == QEvent::KeyPress && showsFocus()) {
        if (const int key = static_cast<QKeyEvent*>(event)->key(); key == Qt::Key_Return || key == Qt::Key_Enter) {
            click();
            return true;
        }
    }
    return QPushButton::event(event);
}

void Button::paintEvent(QPaintEvent*) {
    const bool isBordered = m_look.kind == Kind::bordered;
    const bool isHovered = underMouse() && isEnabled();
    QColor ink = color(m_look.tone.value_or(isBordered ? Tone::text : Tone::velmoraPrimary));

    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : 0.45);
    if (m_look.kind == Kind::primary) {
        // darker(100) leaves the colour as it is, and 108 darkens it slightly.
        QColor fill = isEnabled() ? ink.darker(isHovered ? 108 : 100) : color(Tone::gray);
        fill.setAlphaF(isDown() ? 0.7F : 1.0F);
        paintBox(painter, rect(), {.fill = fill});
        // The tone has gone into the fill, so text and symbol need a colour that stands out from
        // it.
        ink = color(isEnabled() ? Tone::onAccent : Tone::text);
    } else {
        if (isBordered)
            paintBox(painter, rect(), {color(Tone::surface), color(Tone::separator)});
        paintBox(painter, rect(), {.fill = color(Tone::gray, isDown() ? 0.24 : isHovered ? 0.1 : 0)});
    }
    if (showsFocus()) {
        const Tone ring = m_look.kind == Kind::primary ? Tone::text : Tone::velmoraPrimary;
        paintBox(painter, rect(), {.outline = color(ring), .outlineWidth = 2});
    }

    int left = (width() - contentWidth()) / 2;
    if (!m_look.symbol.isEmpty()) {
        // The symbol's room is kept while the spinner runs, so the text does not jump.
        if (!m_symbolSpinner)
            Symbol::paint(painter, m_look.symbol, symbolPlace(), ink);
        left += symbolSize() + symbolGap;
    }
    painter.setPen(ink);
    painter.drawText(rect().adjusted(left, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}
