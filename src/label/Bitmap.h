/// A label as the print head sees it: one bit a dot.
#pragma once

#include <QByteArray>
#include <QSize>

namespace corvane {

struct Bitmap {
    QSize size;
    QByteArray bits; // Row by row, the leftmost dot in the highest bit. A set bit is black; rows are padded with white.

    [[nodiscard]] int bytesPerRow() const { return (size.width() + 7) / 8; }
};

}
