/*
 * Draws plain text whose colour is kept in the widget's own palette. `applyTone` takes that colour
 * from the theme and runs on construction, on `setTone` and again when the palette changes, so
 * that a label follows a new theme. Eliding happens at paint time, so `text()` stays whole.
 */
#include "ui/widgets/Label.h"

#include <QEvent>
#include <QPainter>
#include <QTextDocument>

namespace corvane {

Label::Label(const QString& text, TextStyle style, Tone tone) : m_tone(tone) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(VelmoraTheme::font(style));
    applyTone();
}

Label* Label::inColumn(const QString& text, int width) {
    auto* label = new Label(text, Type::callout, Tone::secondary);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedWidth(width);
    return label;
}

void Label::setTone(Tone tone, double opacity) {
    m_tone = tone;
    m_opacity = opacity;
    applyTone();
}

void Label::showText(const QString& text) {
    setText(text);
    // Showing a widget that has no parent yet would open it as a window.
    if (parentWidget() || text.isEmpty())
        setVisible(!text.isEmpty());
}

Label* Label::wrapped() {
    setWordWrap(true);
    return this;
}

Label* Label::centered() {
    setAlignment(Qt::AlignCenter);
    return this;
}

Label* Label::selectable() {
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    return this;
}

Label* Label::elided(Qt::TextElideMode mode) {
    m_elision = mode;
    return this;
}

// An elided label may shrink to 24 pixels, as a layout would otherwise hold it at its full width:
// a hint of 180 by 17 becomes 24 by 17.
QSize Label::minimumSizeHint() const {
    const QSize whole = QLabel::minimumSizeHint();
    return m_elision == Qt::ElideNone ? whole : whole.boundedTo({24, whole.height()});
}

bool Label::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyTone();
    return QLabel::event(event);
}

void Label::paintEvent(QPaintEvent* event) {
    if (m_elision == Qt::ElideNone || sizeHint().width() <= width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter(this).drawText(contentsRect(), int(alignment()),
                            fontMetrics().elidedText(text(), m_elision, contentsRect().width()));
}

void Label::applyTone() {
    const QColor ink = VelmoraTheme::color(m_tone, m_opacity);
    QPalette toned = palette();
    // Ends the loop: `setPalette` sends a PaletteChange, `event` calls back here, and by then the
    // colour matches.
    if (toned.color(QPalette::Active, QPalette::WindowText) == ink)
        return;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        toned.setColor(group, QPalette::WindowText, ink);
        toned.setColor(group, QPalette::Text, ink);
    }
    setPalette(toned);
}

void setPlainToolTip(QWidget* widget, const QString& text) {
    // Converting escapes any markup and yields rich text, which Qt wraps. Empty text stays empty,
    // so that no tool tip shows.
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
    widget->setAccessibleDescription(text);
}

}
