/*
 * Draws a filled, outlined rounded box and leaves the painter's state as it was.
 */
#include "ui/widgets/Painting.h"

#include <QPainter>

namespace corvane {

void paintBox(QPainter& painter, const QRectF& rect, const BoxLook& look) {
    // A pen straddles its path, so an outline 2 wide moves the box in by 1. Without a visible
    // outline the fill reaches the edge.
    const double inset = look.outline.alpha() > 0 ? look.outlineWidth / 2 : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look.outline, look.outlineWidth));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), look.radius, look.radius);
    painter.restore();
}

}
