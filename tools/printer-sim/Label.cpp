/*
 * Draws a label's marks into a picture on request and reads barcodes back from it with zbar.
 * Nothing is cached, so saving and each barcode query draw the label again.
 */
#include "printer-sim/Label.h"

#include "printer-sim/firmware/Marks.h"

#include <algorithm>

#include <zbar.h>

namespace corvane::sim {

QImage Label::image() const {
    constexpr double inchesPerMetre = 1000 / 25.4;
    // Without marks the picture is null: setting its resolution does nothing and saving it returns
    // false.
    QImage picture = marks ? draw(*marks, size) : QImage();
    // PNG stores resolution per metre: 203 dpi becomes 7992.
    picture.setDotsPerMeterX(qRound(dpi * inchesPerMetre));
    picture.setDotsPerMeterY(qRound(dpi * inchesPerMetre));
    return picture;
}

bool Label::savePng(const QString& path) const {
    return image().save(path, "PNG");
}

QList<Barcode> Label::barcodes() const {
    return readBarcodes(image());
}

QStringList Label::barcodeTexts() const {
    QStringList result;
    for (const Barcode& barcode : barcodes())
        result.append(barcode.text);
    return result;
}

QList<Barcode> readBarcodes(const QImage& image) {
    // zbar wants rows without padding, and QImage pads them to four bytes.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < grey.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());

    // zbar keeps a pointer to the pixels and does not copy them, so the array must outlive the
    // frame and stay unchanged.
    zbar::Image frame(unsigned(grey.width()), unsigned(grey.height()), "Y800", pixels.data(), size_t(pixels.size()));
    zbar::ImageScanner scanner;
    scanner.scan(frame);

    QList<Barcode> barcodes;
    for (auto symbol = frame.symbol_begin(); symbol != frame.symbol_end(); ++symbol)
        barcodes.append({QString::fromStdString(symbol->get_type_name()), QString::fromStdString(symbol->get_data())});
    // Makes the result independent of the order in which zbar finds symbols, except among equal
    // texts.
    std::ranges::sort(barcodes, {}, &Barcode::text);
    return barcodes;
}

}
