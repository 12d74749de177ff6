#include "ui/shell/CopyableText.h"

#include "ui/widgets/Label.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

CopyableText::CopyableText(Clock& clock)
    : Button(noValue, {.kind = Kind::borderless, .style = Type::caption.monospaced()}, [this] { copy(); }),
      m_justCopied(clock) {
    setFocusPolicy(Qt::NoFocus);
}

void CopyableText::display(const QString& value) {
    if (value == text())
        return;
    setText(value);
    setShortcut({}); // An "&" in a printer's text is no mnemonic.
    m_justCopied.stop();
    setPlainToolTip(this, isCopyable() ? "Click to copy" : "");
    setCursor(isCopyable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(isCopyable() ? Qt::TabFocus : Qt::NoFocus);
}

void CopyableText::copy() {
    if (!isCopyable())
        return;
    QGuiApplication::clipboard()->setText(text());
    m_justCopied.startOnce(1500ms, [this] { update(); });
    update();
}

void CopyableText::leaveEvent(QEvent* event) {
    m_justCopied.stop();
    Button::leaveEvent(event);
}

void CopyableText::paintEvent(QPaintEvent*) {
    constexpr int markSize = 11;
    const bool isPointedAt = isEnabled() && isCopyable() && (underMouse() || showsFocus());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, width() - 2 * inset - markSize);
    const int markLeft = 2 * inset + fontMetrics().horizontalAdvance(shown);

    QPainter painter(this);
    if (isPointedAt) {
        const bool isCopied = m_justCopied.isActive();
        paintBox(painter, rect(),
                 {color(Tone::velmoraPrimary, 0.08), color(Tone::velmoraPrimary, showsFocus() ? 1 : 0), 4});
        Symbol::paint(painter, isCopied ? "checkmark" : "doc.on.doc",
                      {markLeft, (height() - markSize) / 2, markSize, markSize},
                      color(isCopied ? Tone::green : Tone::velmoraPrimary));
    }
    painter.setPen(color(isCopyable() && isEnabled() ? Tone::text : Tone::secondary));
    painter.drawText(rect().adjusted(inset, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}
