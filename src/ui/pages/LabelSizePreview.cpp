#include "ui/pages/LabelSizePreview.h"

#include "label/LabelSize.h"
#include "ui/widgets/Painting.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr int smallestSide = 10;
constexpr int gap = 3;
constexpr int captionHeight = 15;
constexpr int sideRoom = 22; // For the height's caption, and for a width's caption that is wider than its label.
constexpr int leftMargin = 5;

QString caption(double inches) {
    return LabelSize::fmt(inches) + "”";
}

}

LabelSizePreview::LabelSizePreview(QSizeF inches, int longerSide) : m_longerSide(longerSide) {
    setFont(VelmoraTheme::font(Type::caption));
    setInches(inches);
}

void LabelSizePreview::setInches(QSizeF inches) {
    m_inches = inches;
    const double longer = std::max(inches.width(), inches.height());
    m_label = (inches / longer * m_longerSide).toSize().expandedTo({smallestSide, smallestSide});
    setFixedSize(m_label.width() + sideRoom, m_label.height() + 2 * (neighbourHeight() + gap) + captionHeight);
    update();
}

int LabelSizePreview::neighbourHeight() const {
    return std::max(3, qRound(m_label.height() / 8.0));
}

void LabelSizePreview::paintEvent(QPaintEvent*) {
    const QRect label(QPoint(leftMargin, neighbourHeight() + gap), m_label);
    const int rollHeight = height() - captionHeight;
    QPainter painter(this);

    // Three whole labels, of which the roll's window shows only the ends of the outer two.
    painter.setClipRect(0, 0, width(), rollHeight);
    for (const int place : {-1, 0, 1}) {
        paintBox(painter, label.translated(0, place * (label.height() + gap)),
                 {color(Tone::window), color(Tone::text, 0.25), 3, 2});
    }
    painter.setClipping(false);

    painter.setPen(color(Tone::secondary));
    constexpr int centred = int(Qt::AlignCenter) | Qt::TextDontClip;
    painter.drawText(QRect(label.left(), rollHeight + 2, label.width(), captionHeight - 2), centred,
                     caption(m_inches.width()));
    painter.translate(label.right() + 10, rollHeight / 2.0);
    painter.rotate(-90);
    painter.drawText(QRect(-1, -1, 2, 2), centred, caption(m_inches.height()));
}

}
