/*
 * Wraps a widget in a button whose click shows or hides a card of text under it. Both ways go
 * through `present`, which first stops the running timer, so that a card opened again gets its
 * full time.
 */
#include "ui/widgets/InstantTooltip.h"

#include "ui/widgets/Card.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/Painting.h"

#include <QPainter>

namespace corvane {

InstantTooltip::InstantTooltip(QWidget* content, const QString& text, Clock& clock, Duration dismissAfter)
    : m_dismissAfter(dismissAfter),
      m_popover(new Card(column({(new Label(text, Type::callout))->wrapped()}, {.margins = 12}), {.radius = 0})),
      m_dismissal(clock) {
    constexpr int width = 240;
    m_popover->setParent(this, Qt::ToolTip);
    m_popover->setFixedSize(width, m_popover->heightForWidth(width));
    // Mouse events pass through the content, so that clicks on it reach the button round it.
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    setLayout(row({content}, {.margins = 2}));
    setAccessibleName(text);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { present(!m_popover->isVisible()); });
}

void InstantTooltip::present(bool isShown) {
    m_dismissal.stop();
    if (isShown) {
        m_popover->move(mapToGlobal(QPoint((width() - m_popover->width()) / 2, height() + 4)));
        m_dismissal.startOnce(m_dismissAfter, [this] { m_popover->hide(); });
    }
    m_popover->setVisible(isShown);
}

void InstantTooltip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (hasFocus())
        paintBox(painter, rect(), {.outline = VelmoraTheme::color(Tone::velmoraPrimary), .outlineWidth = 2});
}

// The card is a window of its own, which Qt does not hide along with its parent.
void InstantTooltip::hideEvent(QHideEvent*) {
    present(false);
}

}
