/*
 * Builds small PDFs as lists of numbered objects, and hands rasters to CUPS and pictures to Qt.
 * Each PDF writer fills its list so that an object's place gives the number by which others refer
 * to it, and withCrossReferences then adds the byte offsets. Rasters are converted to the wanted
 * pixels first, since their page headers are worked out from the converted image.
 */
#include "sample-label/Writers.h"

#include <QBuffer>

#include <cstring>

#include <cups/raster.h>

namespace corvane::sample {

namespace {

// Twelve digits keep byte offsets whole: with Qt's default of six, 1234567 would become
// 1.23457e+06.
QByteArray number(double value) {
    return QByteArray::number(value, 'g', 12);
}

ssize_t append(void* bytes, unsigned char* data, size_t size) {
    static_cast<QByteArray*>(bytes)->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    return static_cast<ssize_t>(size);
}

QImage converted(const QImage& page, Pixels pixels) {
    if (pixels != Pixels::black1)
        return page.convertToFormat(pixels == Pixels::rgb8 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    QImage bits = page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    // The raster needs set bits for black, but in a Qt image the colour table decides what a set
    // bit means.
    if (qGray(bits.color(1)) != 0)
        bits.invertPixels();
    return bits;
}

cups_page_header2_t headerFor(const QImage& page, int dpi, Pixels pixels) {
    cups_page_header2_t header{};
    header.HWResolution[0] = header.HWResolution[1] = dpi;
    header.PageSize[0] = qRound(page.width() * 72.0 / dpi);
    header.PageSize[1] = qRound(page.height() * 72.0 / dpi);
    header.cupsWidth = page.width();
    header.cupsHeight = page.height();
    header.cupsBitsPerColor = std::min(page.depth(), 8);
    header.cupsBitsPerPixel = page.depth();
    // Rounded up to whole bytes: 812 pixels take 102 bytes in black and 2436 in RGB.
    header.cupsBytesPerLine = (page.width() * page.depth() + 7) / 8;
    header.cupsNumColors = pixels == Pixels::rgb8 ? 3 : 1;
    header.cupsColorSpace = pixels == Pixels::rgb8     ? CUPS_CSPACE_SRGB
                            : pixels == Pixels::black1 ? CUPS_CSPACE_K
                                                       : CUPS_CSPACE_SW;
    return header;
}

/// Object n is `objects[n - 1]`, and the first is the catalogue.
QByteArray withCrossReferences(const QList<QByteArray>& objects, const QByteArray& trailerEntries) {
    const QByteArray entryCount = number(objects.size() + 1);
    QByteArray pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    QByteArray table = "xref\n0 " + entryCount + "\n0000000000 65535 f \n";
    for (qsizetype index = 0; index < objects.size(); ++index) {
        // The size before the object is appended is the object's offset. The header takes 15
        // bytes, so the first entry reads 0000000015. Readers find entries by their position, so
        // each must be exactly 20 bytes long, with the space before the line break.
        table += number(pdf.size()).rightJustified(10, '0') + " 00000 n \n";
        pdf += number(index + 1) + " 0 obj\n" + objects[index] + "\nendobj\n";
    }
    // The table follows the last object directly, so the size of `pdf` alone is the table's own
    // offset.
    return pdf + table + "trailer\n<</Root 1 0 R/Size " + entryCount + trailerEntries + ">>\nstartxref\n" +
           number(pdf.size()) + "\n%%EOF\n";
}

QByteArray stream(const QByteArray& entries, const QByteArray& content) {
    return "<<" + entries + "/Length " + number(content.size()) + ">>\nstream\n" + content + "\nendstream";
}

}

QByteArray writePdf(const QList<PdfPage>& pages, const QByteArray& trailerEntries) {
    QList<QByteArray> objects{"<</Type/Catalog/Pages 2 0 R>>",
                              {},
                              "<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>",
                              "<</Type/Font/Subtype/Type1/BaseFont/Helvetica-Bold>>"};
    QByteArray kids;
    for (const PdfPage& page : pages) {
        const QByteArray deflated = qCompress(page.content + '\n').sliced(4); // Qt puts the length first.
        objects << stream("/Filter/FlateDecode", deflated);
        // The content was appended just before, so the list's size is its number here, and the
        // page's own number once this is appended. The first page has content 5 and page 6. The
        // page tree is filled in last, when these numbers are known.
        objects << "<</Type/Page/Parent 2 0 R/Resources<</Font<</Regular 3 0 R/Bold 4 0 R>>>>/MediaBox[0 0 " +
                       number(page.points.width()) + ' ' + number(page.points.height()) + "]/Contents " +
                       number(objects.size()) + " 0 R" + page.entries + ">>";
        kids += number(objects.size()) + " 0 R ";
    }
    objects[1] = "<</Type/Pages/Count " + number(pages.size()) + "/Kids[" + kids + "]>>";
    return withCrossReferences(objects, trailerEntries);
}

QByteArray writePdfWithAttachment(const PdfPage& page, const QByteArray& attached) {
    // The references are written out by hand, so the order of this list must not change. The
    // attachment is stored as it is, without compression.
    const QList<QByteArray> objects{
        "<</Type/Catalog/Pages 2 0 R/Names<</EmbeddedFiles<</Names[(inner.pdf) 5 0 R]>>>>>>",
        "<</Type/Pages/Count 1/Kids[3 0 R]>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 " + number(page.points.width()) + ' ' + number(page.points.height()) +
            "]/Contents 4 0 R" + page.entries + ">>",
        stream("/Filter/FlateDecode", qCompress(page.content + '\n').sliced(4)),
        "<</Type/Filespec/F(inner.pdf)/EF<</F 6 0 R>>>>",
        stream("/Type/EmbeddedFile/Subtype/application#2Fpdf", attached)};
    return withCrossReferences(objects, {});
}

QByteArray writeRepeatedPage(const PdfPage& page, int count) {
    QList<QByteArray> objects{
        "<</Type/Catalog/Pages 2 0 R>>", {}, stream("/Filter/FlateDecode", qCompress(page.content + '\n').sliced(4))};
    QByteArray kids;
    for (int copy = 0; copy < count; ++copy) {
        // All pages share content stream 3, so each further page costs only this short object. No
        // fonts are set up here; content with text needs them from `page.entries`.
        objects << "<</Type/Page/Parent 2 0 R/MediaBox[0 0 " + number(page.points.width()) + ' ' +
                       number(page.points.height()) + "]/Contents 3 0 R" + page.entries + ">>";
        kids += number(objects.size()) + " 0 R ";
    }
    objects[1] = "<</Type/Pages/Count " + number(count) + "/Kids[" + kids + "]>>";
    return withCrossReferences(objects, {});
}

QByteArray writeNestedForms(int levels, int uses) {
    QList<QByteArray> objects{"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Count 1/Kids[3 0 R]>>",
                              "<</Type/Page/Parent 2 0 R/MediaBox[0 0 288 432]/Resources<</XObject<</X 5 0 R>>>>"
                              "/Contents 4 0 R>>",
                              stream({}, "/X Do")};
    const QByteArray form = "/Type/XObject/Subtype/Form/BBox[0 0 288 432]";
    // Each form draws the next one `uses` times, so the work grows as a power while the file stays
    // small. With 3 levels and 10 uses, 8 objects draw 1000 rectangles. With no levels, the
    // rectangle itself becomes object 5, which the page draws.
    for (int level = levels; level > 0; --level) {
        // This form will be number size + 1, so the one after it is size + 2.
        const QByteArray next = number(objects.size() + 2) + " 0 R";
        objects << stream(form + "/Resources<</XObject<</X " + next + ">>>>", QByteArray("/X Do ").repeated(uses));
    }
    objects << stream(form, "0 0 288 432 re f");
    return withCrossReferences(objects, {});
}

QByteArray writeRaster(const QList<QImage>& pages, int dpi, RasterType type, Pixels pixels) {
    const cups_mode_t mode = type == RasterType::pwg   ? CUPS_RASTER_WRITE_PWG
                             : type == RasterType::urf ? CUPS_RASTER_WRITE_APPLE
                                                       : CUPS_RASTER_WRITE;
    QByteArray bytes;
    cups_raster_t* raster = cupsRasterOpenIO(append, &bytes, mode);
    for (const QImage& original : pages) {
        QImage page = converted(original, pixels);
        cups_page_header2_t header = headerFor(page, dpi, pixels);
        header.cupsInteger[CUPS_RASTER_PWG_TotalPageCount] = pages.size();
        cupsRasterWriteHeader2(raster, &header);
        // Goes row by row because Qt pads rows to four bytes: a row of 102 bytes takes 104 in
        // memory, and the padding must stay out of the raster.
        for (int y = 0; y < page.height(); ++y)
            cupsRasterWritePixels(raster, page.scanLine(y), header.cupsBytesPerLine);
    }
    cupsRasterClose(raster);
    return bytes;
}

QByteArray writePicture(QImage picture, const char* format, int dpi) {
    // Qt counts dots per metre, so 203 dpi becomes 7992. With zero or less, the picture keeps the
    // resolution it came with.
    if (dpi > 0) {
        picture.setDotsPerMeterX(qRound(dpi / 0.0254));
        picture.setDotsPerMeterY(qRound(dpi / 0.0254));
    }
    QBuffer buffer;
    // Only the exact name "jpeg" gets quality 85; -1 leaves the choice to Qt.
    picture.save(&buffer, format, std::strcmp(format, "jpeg") == 0 ? 85 : -1);
    return buffer.data();
}

}
