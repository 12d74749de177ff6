/*
 * Paints a button by hand with its symbol above its title. The look depends on whether it is
 * checkable: square corners and secondary ink for a tab, rounded corners and text colour for a
 * plain link. `sizeHint` and `paintEvent` build on the same inset and gap, so they have to change
 * together.
 */
#include "ui/shell/StackedButton.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr int inset = 8;
constexpr int titleGap = 4;

}

StackedButton::StackedButton(QString symbol, int symbolSize, const QString& title, std::function<void()> action)
    : Button(title, {.style = Type::caption.medium()}, std::move(action)),
      m_symbol(std::move(symbol)),
      m_symbolSize(symbolSize) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

// With a symbol of 24 and a font height of 14, the height is 24 + 4 + 14 + 16 = 58. The width has
// no say in a layout, because the horizontal policy is `Ignored`.
QSize StackedButton::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 4 * inset,
            m_symbolSize + titleGap + fontMetrics().height() + 2 * inset};
}

void StackedButton::paintEvent(QPaintEvent*) {
    // Pressed wins over hovered, and neither shows while the button is checked.
    const double shade = isDown() ? 0.2 : underMouse() ? 0.08 : 0;
    const QColor ink = color(isChecked() ? Tone::velmoraPrimary : isCheckable() ? Tone::secondary : Tone::text);

    QPainter painter(this);
    paintBox(painter, rect(),
             {.fill = isChecked() ? color(Tone::velmoraPrimary, 0.08) : color(Tone::gray, shade),
              .outline = color(Tone::velmoraPrimary, showsFocus() ? 1 : 0),
              .radius = isCheckable() ? 0.0 : 6.0,
              .outlineWidth = showsFocus() ? 2.0 : 0.0});
    if (isChecked())
        painter.fillRect(0, height() - 2, width(), 2, ink);
    Symbol::paint(painter, m_symbol, {(width() - m_symbolSize) / 2, inset, m_symbolSize, m_symbolSize}, ink);
    painter.setPen(ink);
    painter.drawText(rect().adjusted(0, inset + m_symbolSize + titleGap, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     text());
}

}
