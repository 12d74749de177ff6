/// The pages of a document, whatever its format. An object serves one thread at a time.
#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

namespace corvane {

struct Placement;

/// Thrown by a document that cannot be printed. It never leaves `LabelRenderer`.
struct DocumentError {
    QString reason; // A sentence for the user.
};

class Document {
public:
    static constexpr int maxPages = 10'000;
    static constexpr int maxPixelsASide = 32'768;
    static constexpr double pointsPerInch = 72;

    virtual ~Document() = default;

    /// The same document, for another thread. Safe to call while this one is in use.
    [[nodiscard]] virtual std::unique_ptr<Document> clone() const = 0;

    [[nodiscard]] virtual int pageCount() const = 0;

    /// As the page is meant to be seen.
    [[nodiscard]] virtual QSizeF pageInches(int index) const = 0;

    /// In points, for the formats that have one.
    [[nodiscard]] virtual std::optional<QSizeF> mediaBox(int /*index*/) const { return std::nullopt; }

    /// The page in `QImage::Format_Grayscale8`, on white, at the placement's scale and not yet turned.
    [[nodiscard]] virtual QImage draw(int index, const Placement& placement) const = 0;
};

/// The weights of ITU-R BT.601.
[[nodiscard]] constexpr uchar luminance(int red, int green, int blue) {
    return static_cast<uchar>((red * 77 + green * 150 + blue * 29) >> 8);
}

}
