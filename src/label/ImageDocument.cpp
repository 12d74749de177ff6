#include "label/ImageDocument.h"

#include "core/Compose.h"
#include "label/JpegCheck.h"
#include "label/Placement.h"
#include "label/PrintEngineMedia.h"
#include "label/Resampler.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <mutex>
#include <new>

namespace corvane {

namespace {

constexpr qint64 maxPixels = 50'000'000; // A telephone's photograph.
constexpr qint64 manyPixels = 4'000'000;
/// The reader refuses to allocate a picture past its limit, which it counts twice: at four bytes a pixel whatever the
/// picture, and then at what it allocates, one byte a pixel for grey and up to eight for 16-bit colour with alpha. Set
/// for the largest picture within `maxPixels` in the widest of these, so that the reader never refuses one that the
/// engine takes on as if it were damaged. That is within what a renderer may hold.
constexpr qint64 widestPixelBytes = 8;
constexpr int readerLimitMiB = static_cast<int>((maxPixels * widestPixelBytes + (1 << 20) - 1) >> 20);

/// Whether the picture is more than the engine takes on, as its header tells before anything is unpacked.
bool isTooLarge(QSize size) {
    return qint64{size.width()} * size.height() > maxPixels ||
           std::max(size.width(), size.height()) > Document::maxPixelsASide;
}

/// The picture on white. Converted in strips, so that it is not held twice.
QImage toGrey(const QImage& picture) {
    if (picture.format() == QImage::Format_Grayscale8)
        return picture; // Has no transparency, and is already what is wanted.
    constexpr int stripHeight = 64;
    const int width = picture.width();
    QImage result(picture.size(), QImage::Format_Grayscale8);
    for (int top = 0; top < picture.height(); top += stripHeight) {
        const QImage strip = picture.copy(0, top, width, std::min(stripHeight, picture.height() - top))
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (strip.isNull() || result.isNull())
            throw std::bad_alloc();
        for (int y = 0; y < strip.height(); ++y) {
            const auto* pixels = reinterpret_cast<const QRgb*>(strip.constScanLine(y));
            uchar* grey = result.scanLine(top + y);
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = pixels[x];
                grey[x] = static_cast<uchar>(luminance(qRed(pixel), qGreen(pixel), qBlue(pixel)) + 255 - qAlpha(pixel));
            }
        }
    }
    return result;
}

std::optional<QSizeF> declaredInches(const QImage& picture) {
    constexpr double inchesPerMetre = 1000 / 25.4;
    const int whenUndeclared = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    if (picture.dotsPerMeterX() == whenUndeclared || std::min(picture.dotsPerMeterX(), picture.dotsPerMeterY()) < 100)
        return std::nullopt;
    return QSizeF(1.0 * picture.width() / picture.dotsPerMeterX(), 1.0 * picture.height() / picture.dotsPerMeterY()) *
           inchesPerMetre;
}

}

ImageDocument::ImageDocument(const QByteArray& bytes, DocumentKind kind, const QList<LabelSize>& labels, int dpi) {
    const DocumentError damaged{compose("The {} picture is damaged.", toString(kind))};
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, kind == DocumentKind::png ? "png" : "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(readerLimitMiB);

    const QSize size = reader.size();
    if (size.isEmpty())
        throw damaged;
    if (isTooLarge(size)) {
        throw DocumentError{
            compose("The {} picture is too large to print: {} x {} pixels. Scale it to the label's size.",
                    toString(kind), size.width(), size.height())};
    }
    const qint64 pixelCount = qint64{size.width()} * size.height();

    // A few kilobytes can unpack to hundreds of megabytes, so the large pictures take turns.
    static std::mutex largePicture;
    const auto turn = pixelCount > manyPixels ? std::unique_lock(largePicture) : std::unique_lock<std::mutex>();

    if (kind == DocumentKind::jpeg && !JpegCheck::isIntact(bytes))
        throw damaged;
    const QImage picture = reader.read();
    if (picture.isNull())
        throw damaged;

    const auto declared = declaredInches(picture);
    const bool isLabel = declared && PrintEngineMedia::matchingEitherWay(
                                         MediaSize::fromInches(declared->width(), declared->height()), labels);
    m_inches = isLabel ? *declared : QSizeF(picture.size()) / dpi;
    m_grey = toGrey(picture);
}

QImage ImageDocument::draw(int /*index*/, const Placement& placement) const {
    Resampler resampler(m_grey.size(), placement.pageDots);
    for (int y = 0; y < m_grey.height(); ++y)
        resampler.addRows(m_grey.constScanLine(y));
    return resampler.result();
}

}
