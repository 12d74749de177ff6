/*
 * Gives standard Qt controls the theme's look by overriding the style calls that draw and measure
 * them, and passes what it does not handle to the proxied style. Boxes go through `paintBox` and
 * arrows through `Symbol::paint`, so they match the custom widgets. Measuring and drawing must
 * agree: the tick and the text fields rely on numbers returned further down.
 */
#include "ui/widgets/VelmoraStyle.h"

#include "ui/widgets/Painting.h"
#include "ui/widgets/Symbol.h"
#include "ui/widgets/VelmoraTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace corvane {

using VelmoraTheme::color;

namespace {

double opacityOf(const QStyleOption& option) {
    return option.state & QStyle::State_Enabled ? 1 : 0.5;
}

// Focus changes the outline's colour only, so nothing shifts when it arrives.
QColor outlineOf(const QStyleOption& option) {
    return color(option.state & QStyle::State_HasFocus ? Tone::velmoraPrimary : Tone::separator, opacityOf(option));
}

void paintIndicator(const QStyleOption& option, QPainter& painter, bool isRound) {
    const QRectF box = option.rect;
    const double radius = isRound ? box.height() / 2 : 4;
    const double opacity = opacityOf(option);
    if (!(option.state & QStyle::State_On)) {
        paintBox(painter, box, {color(Tone::surface, opacity), color(Tone::gray, opacity), radius});
        return;
    }
    paintBox(painter, box, {.fill = color(Tone::velmoraPrimary, opacity), .radius = radius});
    if (isRound) {
        // In a box of 16 this leaves a dot of 6. The radius of 8 is more than half of that, and Qt
        // caps it, so the dot is a circle.
        paintBox(painter, box.adjusted(5, 5, -5, -5), {.fill = color(Tone::onAccent), .radius = radius});
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color(Tone::onAccent), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Fixed points for the 16 by 16 box that `pixelMetric` reports; another indicator size needs
    // other points.
    painter.drawPolyline(QPolygonF({{4, 8.4}, {6.8, 11.2}, {12, 5}}).translated(box.topLeft()));
    painter.restore();
}

void paintProgress(const QStyleOptionProgressBar& bar, QPainter& painter) {
    QRectF track(bar.rect.left(), QRectF(bar.rect).center().y() - 3, bar.rect.width(), 6);
    paintBox(painter, track, {.fill = color(Tone::separator), .radius = 3});
    // Equal bounds, which Qt uses for a busy bar, would divide by zero. Progress at or below the
    // minimum has nothing to fill.
    if (bar.maximum > bar.minimum && bar.progress > bar.minimum) {
        // In doubles, so that wide int ranges do not overflow: 50 of 0 to 200 on a track of 300
        // gives 75.
        track.setWidth(track.width() * (double(bar.progress) - bar.minimum) / (double(bar.maximum) - bar.minimum));
        paintBox(painter, track, {.fill = color(Tone::velmoraPrimary), .radius = 3});
    }
}

}

void VelmoraStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonCommand:
        paintBox(*painter, option->rect,
                 {color(option->state & State_Sunken ? Tone::velmoraTableAlt : Tone::surface), outlineOf(*option)});
        return;
    case PE_PanelLineEdit:
        // A line width of 0 means a field without a frame, such as the one inside a spin box,
        // whose own box is painted already.
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option); frame && frame->lineWidth > 0)
            paintBox(*painter, option->rect, {color(Tone::surface, opacityOf(*option)), outlineOf(*option)});
        return;
    case PE_Frame: paintBox(*painter, option->rect, {.outline = outlineOf(*option), .radius = 2}); return;
    case PE_IndicatorCheckBox: paintIndicator(*option, *painter, false); return;
    case PE_IndicatorRadioButton: paintIndicator(*option, *painter, true); return;
    default: QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void VelmoraStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    // Drawn whole, without asking for groove, contents and label separately, so no percentage text
    // appears.
    if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option); bar && element == CE_ProgressBar)
        paintProgress(*bar, *painter);
    else
        QProxyStyle::drawControl(element, option, painter, widget);
}

void VelmoraStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                      const QWidget* widget) const {
    if (control == CC_ComboBox) {
        paintBox(*painter, option->rect, {color(Tone::surface, opacityOf(*option)), outlineOf(*option)});
        QRect arrow(0, 0, 12, 12);
        arrow.moveCenter(subControlRect(control, option, SC_ComboBoxArrow, widget).center() - QPoint(2, 0));
        Symbol::paint(*painter, "chevron.down", arrow, color(Tone::secondary, opacityOf(*option)));
    } else if (control == CC_SpinBox) {
        paintBox(*painter, option->rect, {color(Tone::surface, opacityOf(*option)), outlineOf(*option)});
        for (const auto& [step, symbol] : {std::pair(SC_SpinBoxUp, "chevron.up"), {SC_SpinBoxDown, "chevron.down"}}) {
            QRect arrow(0, 0, 10, 10);
            // Centred in the area that Qt tests clicks against, so that arrow and button stay
            // together.
            arrow.moveCenter(subControlRect(control, option, step, widget).center());
            Symbol::paint(*painter, symbol, arrow, color(Tone::secondary, opacityOf(*option)));
        }
    } else if (control == CC_ScrollBar) {
        painter->fillRect(option->rect, color(Tone::window));
        // A bar 12 wide keeps 6 after the margins, and a radius of 3 rounds its ends fully.
        paintBox(*painter, subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(3, 3, -3, -3),
                 {.fill = color(Tone::gray, option->state & State_MouseOver ? 0.8 : 0.5), .radius = 3});
    } else {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
}

QSize VelmoraStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                     const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The 10 added to the width makes up for the 8 that `subElementRect` takes from a framed line
    // edit. The height is raised to `controlHeight` where it is less, so that these controls line
    // up in a row.
    if (type == CT_LineEdit || type == CT_ComboBox || type == CT_SpinBox || type == CT_PushButton)
        result = (result + QSize(10, 0)).expandedTo({0, controlHeight});
    return result;
}

QRect VelmoraStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const {
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // Insets the text by 4 on either side; a frameless field keeps its full width.
    return element == SE_LineEditContents && frame && frame->lineWidth > 0 ? rect.adjusted(4, 0, -4, 0) : rect;
}

int VelmoraStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return 16;
    case PM_ScrollBarExtent: return 12;
    default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int VelmoraStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                            QStyleHintReturn* result) const {
    // Zero turns each of these off: the combo box drops a list instead of a menu-like popup,
    // disabled text gets no embossed copy, and dialog buttons have no icons.
    switch (hint) {
    case SH_ComboBox_Popup:
    case SH_EtchDisabledText:
    case SH_DialogButtonBox_ButtonsHaveIcons: return 0;
    default: return QProxyStyle::styleHint(hint, option, widget, result);
    }
}

}
