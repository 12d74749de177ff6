/// Where a page goes on its label.
#pragma once

#include "label/LabelSize.h"

#include <QImage>

namespace corvane {

struct Placement {
    double dotsPerInch = 0; // Printer's dots for each inch of the page.
    QSize pageDots;         // The page at that scale, before it is turned.
    QSize labelDots;
    bool isTurned = false; // A quarter turn anticlockwise.

    /// A page of the label's size keeps its scale, so that its dots are the printer's. Any other is fitted.
    [[nodiscard]] static Placement of(QSizeF pageInches, const LabelSize& label, int dpi);

    /// The grey label with the grey page in its middle. What rounding leaves over is cut off.
    [[nodiscard]] QImage apply(QImage page) const;
};

}
