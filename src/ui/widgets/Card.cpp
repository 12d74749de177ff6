/*
 * Paints a rounded box in the colours of its look behind whatever layout it holds. Banner adds no
 * behaviour, only a fixed arrangement of symbol, texts and controls.
 */
#include "ui/widgets/Card.h"

#include "ui/widgets/Layout.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QPainter>

namespace corvane {

Card::Card(QLayout* content, CardLook look) : m_look(look) {
    if (content)
        setLayout(content);
}

void Card::setLook(CardLook look) {
    m_look = look;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBox(painter, rect(),
             {VelmoraTheme::color(m_look.fill, m_look.fillOpacity),
              VelmoraTheme::color(m_look.outline, m_look.outlineOpacity), m_look.radius});
}

// The texts take the spare width, and an empty row stands in for missing controls. The symbol has
// the fill's tone without its opacity, so it stands out on a faint tint.
Banner::Banner(CardLook look, QLayout* texts, QLayout* controls, const QString& symbol)
    : Card(row({{new Symbol(symbol, 20, look.fill), Qt::AlignTop},
                {texts, 1},
                {controls ? controls : row({}), Qt::AlignTop}},
               {.spacing = 10, .margins = 12}),
           look) {}

}
