/*
 * Paints a button as a box with a symbol over its label, and swaps the symbol for a spinner while
 * busy. symbolRect is the one source of the layout: setBusy puts the spinner there, and paintEvent
 * draws the symbol there and hangs the label beneath it.
 */
#include "ui/widgets/ActionTile.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Symbol.h"

#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr int symbolExtent = 24;
constexpr int labelGap = 6;

}

ActionTile::ActionTile(QString symbol, const QString& label, std::function<void()> action, Tone tone)
    : Button(label, {.style = Type::caption}, std::move(action)),
      m_symbol(std::move(symbol)),
      m_tone(tone),
      m_spinner(new Spinner(symbolExtent)) {
    setFixedSize(ActionTile::sizeHint());
    m_spinner->setParent(this);
    m_spinner->hide();
}

void ActionTile::setBusy(bool isBusy) {
    // Placed anew on each call, because the spot depends on the label's line count and the font.
    m_spinner->move(symbolRect().topLeft());
    m_spinner->setVisible(isBusy);
    update();
}

QRect ActionTile::symbolRect() const {
    // Symbol, gap and label are centred as one block. In a tile of 100 by 80 with two lines of 15
    // pixels, the label takes 30, so the symbol starts at x = 38 and y = (80 - 24 - 6 - 30) / 2 =
    // 10.
    const int labelHeight = int(text().count(u'\n') + 1) * fontMetrics().lineSpacing();
    return {(width() - symbolExtent) / 2, (height() - symbolExtent - labelGap - labelHeight) / 2, symbolExtent,
            symbolExtent};
}

void ActionTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : 0.5);
    const bool isHighlighted = showsFocus() || (underMouse() && isEnabled());
    paintBox(painter, rect(),
             {.fill = isDown() ? color(Tone::velmoraPrimary, 0.1) : color(Tone::surface),
              .outline = isHighlighted ? color(Tone::velmoraPrimary) : color(Tone::gray, 0.3),
              .radius = 8,
              .outlineWidth = showsFocus() ? 2.0 : 1.0});
    // isHidden tells whether the spinner itself was hidden, whereas isVisible would also be false
    // while a parent is not shown.
    if (m_spinner->isHidden())
        Symbol::paint(painter, m_symbol, symbolRect(), color(isEnabled() ? m_tone : Tone::gray));
    painter.setPen(color(isEnabled() ? Tone::text : Tone::secondary));
    painter.drawText(rect().adjusted(2, symbolRect().bottom() + labelGap, -2, 0), Qt::AlignHCenter | Qt::AlignTop,
                     text());
}

}
