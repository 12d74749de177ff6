/*
 * Turns a page's raw header into a checked `RasterPage` and, through it, decoded rows into grey.
 * `parse` reads the numbers with `claimsOf`, bounds them, has `coloursOf` match them against the
 * table of supported colour spaces, and only then builds the page. `toGrey` checks nothing itself:
 * it relies on the pixel depths that `coloursOf` lets through.
 */
#include "label/RasterPage.h"

#include "core/Compose.h"
#include "label/Document.h"

#include <QtEndian>

#include <algorithm>

namespace corvane {

namespace {

using Colours = RasterPage::Colours;

constexpr qint64 maxPixels = 150'000'000; // A letter page at 1200 dpi.

struct ColourSpace {
    RasterFormat format;
    quint32 code;
    Colours colours;
};

// A code counts only together with its format: 3 is ink in PWG but RGB in URF. `coloursOf` refuses
// a pair that is not listed.
constexpr ColourSpace colourSpaces[] = {
    {RasterFormat::pwg, 0, Colours::light},  {RasterFormat::pwg, 1, Colours::rgb},
    {RasterFormat::pwg, 3, Colours::ink},    {RasterFormat::pwg, 6, Colours::cmyk},
    {RasterFormat::pwg, 18, Colours::light}, {RasterFormat::pwg, 19, Colours::rgb},
    {RasterFormat::pwg, 20, Colours::rgb},   {RasterFormat::urf, 0, Colours::light},
    {RasterFormat::urf, 1, Colours::rgb},    {RasterFormat::urf, 3, Colours::rgb},
    {RasterFormat::urf, 4, Colours::light},  {RasterFormat::urf, 5, Colours::rgb},
    {RasterFormat::urf, 6, Colours::cmyk},
};

/// A header's numbers, not yet checked.
struct Claims {
    quint32 width = 0;
    quint32 height = 0;
    quint32 xResolution = 0;
    quint32 yResolution = 0;
    quint32 bitsPerPixel = 0;
    quint32 colourSpace = 0;
    std::optional<quint32> bytesPerRow;
    quint32 colourOrder = 0; // Zero: each pixel's channels lie together.
};

// Does not check the header's length: the furthest read ends at byte 404 of 1796 for PWG and at
// byte 24 of 32 for URF.
Claims claimsOf(QByteArrayView header, RasterFormat format) {
    const auto number = [&](int offset) { return qFromBigEndian<quint32>(header.data() + offset); };
    if (format == RasterFormat::urf) {
        return {.width = number(12),
                .height = number(16),
                .xResolution = number(20),
                .yResolution = number(20),
                .bitsPerPixel = static_cast<uchar>(header[0]),
                .colourSpace = static_cast<uchar>(header[1])};
    }
    return {.width = number(372),
            .height = number(376),
            .xResolution = number(276),
            .yResolution = number(280),
            .bitsPerPixel = number(388),
            .colourSpace = number(400),
            .bytesPerRow = number(392),
            .colourOrder = number(396)};
}

int channelCount(Colours colours) {
    return colours == Colours::cmyk ? 4 : colours == Colours::rgb ? 3 : 1;
}

Colours coloursOf(const Claims& claims, RasterFormat format) {
    for (const ColourSpace& space : colourSpaces) {
        if (space.format != format || space.code != claims.colourSpace || claims.colourOrder != 0)
            continue;
        const quint32 channels = channelCount(space.colours);
        const quint32 bits = claims.bitsPerPixel;
        // Eight or sixteen bits a channel, so RGB passes with 24 or 48 and CMYK with 32 or 64.
        // Single bits go with one channel only.
        if (bits == channels * 8 || bits == channels * 16 || (bits == 1 && channels == 1))
            return space.colours;
    }
    throw DocumentError{compose("The raster's pixel format (colour space {}, {} bits) is not supported.",
                                claims.colourSpace, claims.bitsPerPixel)};
}

}

qsizetype RasterPage::headerSize(RasterFormat format) {
    return format == RasterFormat::pwg ? 1796 : 32;
}

RasterPage RasterPage::parse(QByteArrayView header, RasterFormat format) {
    const Claims claims = claimsOf(header, format);
    // Zero is refused here because the resolutions are divisors below. The product is taken in 64
    // bits: in 32, 65536 x 65536 would wrap to zero and pass.
    if (std::min({claims.width, claims.height, claims.xResolution, claims.yResolution}) == 0 ||
        std::max(claims.width, claims.height) > Document::maxPixelsASide ||
        qint64{claims.width} * claims.height > maxPixels) {
        throw DocumentError{compose("The raster claims impossible dimensions: {} x {} pixels at {} x {} dpi.",
                                    claims.width, claims.height, claims.xResolution, claims.yResolution)};
    }
    const Colours colours = coloursOf(claims, format);
    const RasterPage page{.pixels = QSize(static_cast<int>(claims.width), static_cast<int>(claims.height)),
                          .inches =
                              QSizeF(1.0 * claims.width / claims.xResolution, 1.0 * claims.height / claims.yResolution),
                          .colours = colours,
                          .bitsPerPixel = static_cast<int>(claims.bitsPerPixel)};
    // URF claims no row length, so this is skipped for it. Ten pixels of one bit need (10 + 7) / 8
    // = 2 bytes; a claim of anything else is refused.
    if (claims.bytesPerRow && std::cmp_not_equal(*claims.bytesPerRow, page.bytesPerRow()))
        throw DocumentError{"The raster is damaged: a page header contradicts itself."};
    return page;
}

void RasterPage::toGrey(const uchar* row, uchar* grey) const {
    const int width = pixels.width();
    // Zero where white is 0xFF, and 0xFF where white is zero: the XOR below then flips amounts of
    // ink and leaves amounts of light alone.
    const uchar inversion = static_cast<uchar>(~whiteByte());
    if (bitsPerPixel == 1) {
        for (int x = 0; x < width; ++x)
            grey[x] = (row[x / 8] & (0x80 >> x % 8) ? 0xFF : 0) ^ inversion;
        return;
    }

    // Of a 16-bit channel only the first, the high byte, is looked at.
    const int pixelSize = bytesPerUnit();
    const int channels = channelCount(colours);
    // RGB of 48 bits has 6 bytes a pixel and a step of 2, so bytes 0, 2 and 4 are read.
    const int step = pixelSize / channels;
    for (int x = 0; x < width; ++x, row += pixelSize) {
        const int tone = channels == 1 ? row[0] : luminance(row[0], row[step], row[2 * step]);
        const int black = channels == 4 ? row[3 * step] : 0;
        // For CMYK, a tone of 200 and a black of 100 make 300, which is held to 255 and flipped to
        // 0. Unlimited, the cast would wrap.
        grey[x] = static_cast<uchar>(std::min(tone + black, 255) ^ inversion);
    }
}

}
