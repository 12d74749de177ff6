/// A label that came out of a simulated printer. A value that is cheap to copy; the picture is drawn when asked for.
#pragma once

#include "printer-sim/Transport.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QStringList>

#include <memory>
#include <vector>

namespace corvane::sim {

struct Mark;

enum class Language { tspl, zpl };

struct Barcode {
    QString symbology; // "CODE-128", "QR-Code", …
    QString text;

    bool operator==(const Barcode&) const = default;
};

struct Label {
    Language language = Language::zpl;
    Transport transport = Transport::tcp;
    QSize size; // In dots.
    int dpi = 203;
    int copies = 1;    // What the job asked for. The printer lists each copy as a label of its own.
    Instant printedAt; // When this copy came out: later than it was read, by the labels before it and its own time.

    /// The job's commands that draw nothing, with their parameters: "^PW" → "812", "~SD" → "20", "DENSITY" → "8",
    /// "SET TEAR" → "ON".
    QMap<QByteArray, QByteArray> options;

    /// Text and barcode fields that were left to the printer's own fonts. They are not in the picture.
    QStringList texts;

    std::shared_ptr<const std::vector<Mark>> marks;

    /// 8-bit grey, 0 where the head burned and 255 elsewhere, the way up that the job described it.
    [[nodiscard]] QImage image() const;
    [[nodiscard]] bool savePng(const QString& path) const;

    /// What a scanner reads from the picture, sorted by text.
    [[nodiscard]] QList<Barcode> barcodes() const;
    [[nodiscard]] QStringList barcodeTexts() const;
};

/// The barcodes in any picture, sorted by text.
[[nodiscard]] QList<Barcode> readBarcodes(const QImage& image);

}
