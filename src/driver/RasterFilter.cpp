/*
 * Converts a raster stream page by page: the header gives the label size, the checks follow, then
 * the pixels are read, placed, halftoned and encoded as one TSPL piece. Headers and pixels share
 * one stream, so the pixels of a page must be read in full before the next header. A page that
 * fails throws, and the refusal that follows drops the pieces made before it.
 */
#include "driver/RasterFilter.h"

#include "core/Compose.h"
#include "label/Document.h"
#include "label/Halftone.h"
#include "label/LabelEncoder.h"
#include "label/LabelSizeStore.h"
#include "label/Placement.h"

#include <memory>

#include <cups/raster.h>

namespace corvane::RasterFilter {

namespace {

constexpr unsigned highestResolution = 600;

LabelSize labelOf(const cups_page_header2_t& header) {
    // Only newer writers give the size in fractions of a point.
    const QSizeF exact(header.cupsPageSize[0], header.cupsPageSize[1]);
    // A zero in either dimension makes the exact size empty, and the whole-point size is used
    // instead. At 72 points to the inch, 288 by 432 points is a label of 4 by 6 inches.
    const QSizeF inches =
        (exact.isEmpty() ? QSizeF(header.PageSize[0], header.PageSize[1]) : exact) / Document::pointsPerInch;
    if (const auto objection = LabelSizeStore::validate(inches.width(), inches.height()))
        throw DocumentError{compose("The page is no label: {}.", *objection)};
    return LabelSize::ofInches(inches.width(), inches.height());
}

/// Whether the page is what the PPD asks for.
bool isPrintable(const cups_page_header2_t& header, const LabelSize& label) {
    // The page may exceed the label by an inch each way, which also bounds the image allocated for
    // it. For 4 by 6 inches at 203 dpi that is 1015 by 1421 dots.
    const unsigned dpi = header.HWResolution[0];
    // In both colour spaces 0 is black and 255 white, as in `Format_Grayscale8`, so the bytes go
    // into the image unchanged.
    const bool isGrey = header.cupsColorSpace == CUPS_CSPACE_W || header.cupsColorSpace == CUPS_CSPACE_SW;
    return isGrey && header.cupsBitsPerPixel == 8 && header.cupsBytesPerLine == header.cupsWidth && dpi > 0 &&
           dpi <= highestResolution && dpi == header.HWResolution[1] &&
           header.cupsWidth <= (label.widthInches + 1) * dpi && header.cupsHeight <= (label.heightInches + 1) * dpi;
}

LabelJob::Piece convertPage(cups_raster_t* raster, const cups_page_header2_t& header, int copies) {
    const LabelSize label = labelOf(header);
    if (!isPrintable(header, label))
        throw DocumentError{"The page is not an eight-bit grey raster of the label's size."};

    QImage page(static_cast<int>(header.cupsWidth), static_cast<int>(header.cupsHeight), QImage::Format_Grayscale8);
    // Read line by line because QImage pads its lines to four bytes and the raster's lines have no
    // padding: 810 dots take 812 bytes in the image.
    for (int y = 0; y < page.height(); ++y) {
        if (cupsRasterReadPixels(raster, page.scanLine(y), header.cupsBytesPerLine) != header.cupsBytesPerLine)
            throw DocumentError{"The raster is damaged: its end is missing."};
    }
    const Placement placement{.labelDots = label.dots(static_cast<int>(header.HWResolution[0]))};
    return LabelEncoder::encode(Halftone::toBitmap(placement.apply(page)), label, {.language = PrinterLanguage::tspl},
                                copies);
}

}

RenderResult convert(int rasterFd, int copies) {
    // Closing the raster leaves `rasterFd` open, so the descriptor stays the caller's. A stream
    // that cannot be opened gives null, skips the loop and is refused as having no pages.
    const std::unique_ptr<cups_raster_t, decltype(&cupsRasterClose)> raster(cupsRasterOpen(rasterFd, CUPS_RASTER_READ),
                                                                            cupsRasterClose);
    QList<LabelJob::Piece> pieces;
    try {
        for (cups_page_header2_t header{}; raster && cupsRasterReadHeader2(raster.get(), &header);)
            pieces.append(convertPage(raster.get(), header, copies));
    } catch (const DocumentError& error) {
        return {.status = RenderResult::Status::refused, .reason = error.reason};
    }
    if (pieces.isEmpty())
        return {.status = RenderResult::Status::refused, .reason = "The document has no pages."};
    // The copies are inside each piece, so `pageCount` leaves them out: three pages in two copies
    // give 3.
    return {.status = RenderResult::Status::rendered,
            .job = LabelJob(pieces),
            .pageCount = static_cast<int>(pieces.size())};
}

}
