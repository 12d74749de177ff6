/// The one shape that cards, tiles, buttons and fields are drawn with.
#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace corvane {

struct BoxLook {
    QColor fill = Qt::transparent;
    QColor outline = Qt::transparent;
    double radius = 6;
    double outlineWidth = 1;
};

/// The outline lies inside `rect`.
void paintBox(QPainter& painter, const QRectF& rect, const BoxLook& look);

}
