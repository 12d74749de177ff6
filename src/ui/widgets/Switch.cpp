/*
 * Paints a checkable button as a track with a knob and a title, while Qt flips and keeps the
 * checked state. `clicked` comes after the flip, so the callback gets the new value.
 */
#include "ui/widgets/Switch.h"

#include "ui/widgets/Painting.h"

#include <QPainter>

namespace corvane {

using VelmoraTheme::color;

namespace {

constexpr QSize trackSize{36, 20};

}

Switch::Switch(const QString& title, std::function<void(bool)> onSwitched, TextStyle style) {
    setText(title);
    setFont(VelmoraTheme::font(style));
    setCheckable(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, std::move(onSwitched));
}

QSize Switch::sizeHint() const {
    return {titleIndent + fontMetrics().horizontalAdvance(text()) + 2, trackSize.height() + 2};
}

void Switch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setOpacity(isEnabled() ? 1 : 0.45);

    const int top = (height() - trackSize.height()) / 2; // A whole pixel, so that the track's edges stay sharp.
    const QRectF track(QPointF(0, top), trackSize);
    const bool showsFocus = hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange);
    // Without focus the outline has no alpha, so `paintBox` does not move the box in and the track
    // keeps its full 36 by 20.
    paintBox(painter, track,
             {.fill = isChecked() ? color(Tone::velmoraPrimary) : color(Tone::gray, 0.45),
              .outline = color(Tone::text, showsFocus ? 1 : 0),
              .radius = track.height() / 2});

    const double knob = track.height() - 4;
    // The knob is 16 wide with 2 free round it: it starts at 2 when off and at 36 - 16 - 2 = 18
    // when on.
    paintBox(painter, {isChecked() ? track.right() - knob - 2 : 2, track.top() + 2, knob, knob},
             {.fill = color(Tone::onAccent), .radius = knob / 2});

    painter.setPen(color(Tone::text));
    painter.drawText(rect().adjusted(titleIndent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
}

}
