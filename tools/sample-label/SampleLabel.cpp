/*
 * Draws a label page once, as PDF operators on a grid of printer dots, and derives each format
 * from that drawing. A PDF takes the pages as they are; for rasters and pictures, poppler renders
 * a PDF of one page at the label's resolution. The layout is given in hundredths of the page and
 * so follows its size, while the sizes of the modules in both codes are whole numbers of dots.
 */
#include "sample-label/SampleLabel.h"

#include "core/Compose.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "sample-label/Code128.h"
#include "sample-label/Writers.h"

#include <qrencode.h>

#include <memory>
#include <numeric>

#include <poppler-document.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace corvane::sample {

namespace {

constexpr EnumName<Format> mimeTypes[] = {{Format::pdf, "application/pdf"},
                                          {Format::pwgRaster, "image/pwg-raster"},
                                          {Format::urf, "image/urf"},
                                          {Format::png, "image/png"},
                                          {Format::jpeg, "image/jpeg"}};

/// A page's content. Positions are in hundredths of the page, from its top left corner, and fall on whole dots.
class Sheet {
public:
    Sheet(QSizeF inches, int dpi) : m_dots((inches * dpi).toSize()) {
        // The matrix turns dots into points and flips the vertical axis, so that y counts down
        // from the top. At 203 dpi a label of 4 by 6 inches has 812 by 1218 dots, and dot row 0
        // lands at 432 points, the top edge.
        const QString scale = trimmedDecimals(72.0 / dpi, 10);
        m_content = compose("{} 0 0 -{} 0 {} cm\n", scale, scale, trimmedDecimals(inches.height() * 72, 6));
    }

    [[nodiscard]] QByteArray content() const { return m_content.toLatin1(); }

    // Sets the fill back to black at the end, because the rules, the text and both codes are drawn
    // without choosing a colour.
    void box(const QRect& area, const char* grey = "0") {
        m_content += compose("{} g {} {} {} {} re f 0 g\n", grey, across(area.x()), down(area.y()),
                             across(area.width()), down(area.height()));
    }

    void rule(int top) { m_content += compose("{} {} {} 3 re f\n", across(3), down(top), across(94)); }

    void text(QPoint baseline, int size, const char* font, const QString& text) {
        // The smaller of the two limits keeps text in proportion on wide, low labels. Size 3 on
        // 812 by 1218 dots gives 24 from either side; on 812 by 812 the height allows only 16.
        const int dots = std::min(across(size), down(size) * 2 / 3);
        // The -1 turns the letters upright again on the flipped page. Hex digits spare the text
        // any escaping of brackets and backslashes.
        m_content += compose("BT /{} {} Tf 1 0 0 -1 {} {} Tm <{}> Tj ET\n", font, dots, across(baseline.x()),
                             down(baseline.y()), QString::fromLatin1(text.toLatin1().toHex()));
    }

    void barcode(int top, int height, const QString& text) {
        const QList<int> widths = code128(text.toLatin1());
        const int modules = std::reduce(widths.begin(), widths.end());
        // The 30 extra modules leave a quiet zone on both sides. Twelve characters make 167
        // modules, so 812 / 197 gives 4 dots each, and the 668 dots of the code start at dot 72.
        // Where the minimum of 2 applies, the margins shrink instead.
        const int moduleDots = std::max(2, m_dots.width() / (modules + 30));
        int left = (m_dots.width() - modules * moduleDots) / 2;
        // Bars have even indexes. A space draws nothing but still moves `left` on.
        for (qsizetype index = 0; index < widths.size(); left += widths[index++] * moduleDots) {
            if (index % 2 == 0)
                m_content += compose("{} {} {} {} re f\n", left, down(top), widths[index] * moduleDots, down(height));
        }
    }

    void qrCode(const QRect& area, const QString& text) {
        const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
            QRcode_encodeString8bit(text.toUtf8().constData(), 0, QR_ECLEVEL_M), QRcode_free);
        if (!code)
            return;
        const int side = code->width;
        // Rounds down to whole dots, so the code may be smaller than its area: 267 dots for 29
        // modules give 9 each, 261 in all. The minimum of 2 can make it larger than a tiny area.
        const int moduleDots = std::max(2, std::min(across(area.width()), down(area.height())) / side);
        for (int index = 0; index < side * side; ++index) {
            // Only the lowest bit tells dark from light; libqrencode uses the others for the
            // module's role.
            if (code->data[index] & 1) {
                m_content += compose("{} {} {} {} re\n", across(area.x()) + index % side * moduleDots,
                                     down(area.y()) + index / side * moduleDots, moduleDots, moduleDots);
            }
        }
        m_content += "f\n";
    }

private:
    [[nodiscard]] int across(int hundredths) const { return m_dots.width() * hundredths / 100; }
    [[nodiscard]] int down(int hundredths) const { return m_dots.height() * hundredths / 100; }

    QSize m_dots;
    QString m_content;
};

PdfPage pageOf(const ShippingLabel& label, int index) {
    Sheet sheet(label.inches, label.dpi);
    sheet.text({5, 5}, 3, "Regular", "Harbour Supplies, 12 Quay Road");
    sheet.text({5, 8}, 3, "Regular", "Eastmere 40412");
    sheet.rule(11);
    sheet.text({5, 16}, 3, "Bold", "SHIP TO:");
    sheet.text({5, 21}, 5, "Bold", "Alex Example");
    sheet.text({5, 26}, 5, "Regular", "48 Orchard Lane, Unit 7");
    sheet.text({5, 31}, 5, "Regular", "Westbrook 90817");
    sheet.rule(35);
    sheet.qrCode({7, 39, 33, 22}, label.qrCodeOn(index));
    sheet.box({60, 40, 30, 10}, "0.6");
    sheet.text({60, 59}, 6, "Bold", compose("{} of {}", index + 1, label.pages));
    sheet.rule(65);
    sheet.barcode(70, 18, label.barcodeOn(index));
    sheet.text({30, 94}, 4, "Regular", label.barcodeOn(index));
    return {.points = label.inches * 72, .content = sheet.content()};
}

QString numbered(const QString& text, int pageIndex, int pages) {
    return pages > 1 ? compose("{}-{}", text, pageIndex + 1) : text;
}

}

QString mimeType(Format format) {
    return nameIn(mimeTypes, format);
}

QString ShippingLabel::barcodeOn(int pageIndex) const {
    return numbered(barcode, pageIndex, pages);
}

QString ShippingLabel::qrCodeOn(int pageIndex) const {
    return numbered(qrCode, pageIndex, pages);
}

QByteArray ShippingLabel::as(Format format) const {
    if (format == Format::png || format == Format::jpeg)
        return writePicture(picture(), format == Format::png ? "png" : "jpeg", dpi);

    QList<PdfPage> pdfPages;
    QList<QImage> pictures;
    for (int index = 0; index < pages; ++index) {
        if (format == Format::pdf)
            pdfPages << pageOf(*this, index);
        else
            pictures << picture(index);
    }
    if (format == Format::pdf)
        return writePdf(pdfPages);
    return writeRaster(pictures, dpi, format == Format::urf ? RasterType::urf : RasterType::pwg);
}

QImage ShippingLabel::picture(int pageIndex) const {
    // Holds just the wanted page, which is why page 0 is loaded below whatever `pageIndex` is. The
    // document reads from these bytes without copying them, so they must outlive it.
    const QByteArray pdf = writePdf({pageOf(*this, pageIndex)});
    const std::unique_ptr<poppler::document> document(
        poppler::document::load_from_raw_data(pdf.constData(), static_cast<int>(pdf.size())));
    const std::unique_ptr<poppler::page> page(document->create_page(0));
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    poppler::image drawn = renderer.render_page(page.get(), dpi, dpi);
    const QImage view(reinterpret_cast<uchar*>(drawn.data()), drawn.width(), drawn.height(), drawn.bytes_per_row(),
                      QImage::Format_Grayscale8);
    // The view borrows the pixels of `drawn`, which end with this function, so the result needs a
    // copy.
    return view.copy();
}

}
