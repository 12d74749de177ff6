/*
 * Fits a page to a label in two steps around the drawing. `of` settles the turn first and the
 * scale from it, the page is then drawn unturned at that scale, and `apply` turns it and centres
 * it on white.
 */
#include "label/Placement.h"

#include "label/PrintEngineMedia.h"

#include <QTransform>

#include <algorithm>
#include <new>

namespace corvane {

Placement Placement::of(QSizeF pageInches, const LabelSize& label, int dpi) {
    const auto hasLabelSize = [&](QSizeF inches) {
        return PrintEngineMedia::isSameSize(MediaSize::fromInches(inches.width(), inches.height()), label.mediaSize());
    };
    // Negative only when one is wide and the other tall: a 6 x 4 page on a 4 x 6 label gives 2 *
    // -2. A square gives 0 and is not turned.
    const bool liesAcross = (pageInches.width() - pageInches.height()) * (label.widthInches - label.heightInches) < 0;

    // On an almost square label, rounding alone can make a matching page seem to lie across, so a
    // page of the label's size stays as it is.
    Placement placement{.labelDots = label.dots(dpi), .isTurned = liesAcross && !hasLabelSize(pageInches)};
    const QSizeF turned = placement.isTurned ? pageInches.transposed() : pageInches;
    placement.dotsPerInch = hasLabelSize(turned) ? dpi
                                                 : std::min(placement.labelDots.width() / turned.width(),
                                                            placement.labelDots.height() / turned.height());
    placement.pageDots = (pageInches * placement.dotsPerInch).toSize().expandedTo({1, 1});
    return placement;
}

QImage Placement::apply(QImage page) const {
    if (isTurned)
        page = page.transformed(QTransform().rotate(-90));
    if (page.size() == labelDots)
        return page;

    QImage label(labelDots, QImage::Format_Grayscale8);
    if (page.isNull() || label.isNull())
        throw std::bad_alloc();
    label.fill(Qt::white);
    const QPoint origin((label.width() - page.width()) / 2, (label.height() - page.height()) / 2);
    // For a page of 814 dots on a label of 812, the origin is -1, and each row is copied from the
    // page's second dot.
    const QRect covered = QRect(origin, page.size()) & label.rect();
    for (int y = covered.top(); y <= covered.bottom(); ++y) {
        std::copy_n(page.constScanLine(y - origin.y()) + (covered.left() - origin.x()), covered.width(),
                    label.scanLine(y) + covered.left());
    }
    return label;
}

}
