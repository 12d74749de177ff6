/// A made-up shipping label in each format that the engine takes, for tests and the benchmark: addresses, a Code 128
/// barcode, a QR code and a grey patch. It shares no code with the product's renderer.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <array>

namespace corvane::sample {

enum class Format { pdf, pwgRaster, urf, png, jpeg };

inline constexpr std::array allFormats{Format::pdf, Format::pwgRaster, Format::urf, Format::png, Format::jpeg};

[[nodiscard]] QString mimeType(Format format);

struct ShippingLabel {
    QString barcode = "CV0012345678"; // Printable ASCII; up to 24 characters fit on 4 inches.
    QString qrCode = "https://example.com/track/CV0012345678";
    int pages = 1;       // A picture holds the first only.
    QSizeF inches{4, 6}; // The layout follows, but the bars never get thinner than two dots.
    int dpi = 203;       // Of the rasters and pictures. A PDF's bars lie on these dots.

    /// What the codes of a page hold: with several pages, they end in "-1", "-2" and so on.
    [[nodiscard]] QString barcodeOn(int pageIndex) const;
    [[nodiscard]] QString qrCodeOn(int pageIndex) const;

    [[nodiscard]] QByteArray as(Format format) const;

    /// One page in grey.
    [[nodiscard]] QImage picture(int pageIndex = 0) const;
};

}
