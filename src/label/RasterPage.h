/// What the header of a page of PWG raster or URF says about its pixels.
#pragma once

#include <QByteArrayView>
#include <QSize>
#include <QSizeF>

namespace corvane {

enum class RasterFormat { pwg, urf };

struct RasterPage {
    enum class Colours { light, ink, rgb, cmyk }; // The first two have one channel: zero is black, or white.

    QSize pixels;
    QSizeF inches;
    Colours colours = Colours::light;
    int bitsPerPixel = 8;

    [[nodiscard]] static qsizetype headerSize(RasterFormat format);

    /// `header` has `headerSize` bytes. Throws a `DocumentError` for what cannot be printed.
    [[nodiscard]] static RasterPage parse(QByteArrayView header, RasterFormat format);

    [[nodiscard]] int bytesPerRow() const { return (pixels.width() * bitsPerPixel + 7) / 8; }

    /// What a run repeats: one pixel, or eight that have one bit each.
    [[nodiscard]] int bytesPerUnit() const { return (bitsPerPixel + 7) / 8; }

    /// The byte that a white row consists of.
    [[nodiscard]] uchar whiteByte() const { return colours == Colours::light || colours == Colours::rgb ? 0xFF : 0; }

    /// One decoded row as one byte a pixel, zero for black.
    void toGrey(const uchar* row, uchar* grey) const;
};

}
