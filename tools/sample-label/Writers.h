/// Documents from pages of the caller's own.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>

namespace corvane::sample {

struct PdfPage {
    QSizeF points{288, 432};
    QByteArray content; // May use the fonts /Regular and /Bold.
    QByteArray entries; // More of the page's dictionary, such as "/Rotate 90".
};

/// `trailerEntries` go into the trailer's dictionary.
[[nodiscard]] QByteArray writePdf(const QList<PdfPage>& pages, const QByteArray& trailerEntries = {});

/// One page with a file attached as it is, uncompressed: a PDF that holds another's bytes whole.
[[nodiscard]] QByteArray writePdfWithAttachment(const PdfPage& page, const QByteArray& attached);

/// One page `count` times, its content stored once: a few kilobytes that make as many labels as a long document.
[[nodiscard]] QByteArray writeRepeatedPage(const PdfPage& page, int count);

/// A page that draws a form, which draws the next form `uses` times, down `levels` forms to the last, which fills
/// the page: a few hundred bytes that take a renderer `uses` to the power of `levels` fills.
[[nodiscard]] QByteArray writeNestedForms(int levels, int uses = 10);

enum class RasterType { pwg, urf, cups };
enum class Pixels { grey8, black1, rgb8 };

/// Written by libcups. It has no URF of one bit.
[[nodiscard]] QByteArray writeRaster(const QList<QImage>& pages, int dpi, RasterType type,
                                     Pixels pixels = Pixels::grey8);

/// `format` is "png" or "jpeg". A `dpi` of zero keeps the picture's own.
[[nodiscard]] QByteArray writePicture(QImage picture, const char* format, int dpi = 0);

}
