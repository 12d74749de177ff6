/// A PWG raster (PWG 5102.4) or URF stream. The two differ in their headers and share their run-length coding.
///
/// Decoded here rather than by libcups, which takes a stream that breaks off in a page header for a complete one, and
/// cannot start at a page in the middle.
#pragma once

#include "label/Document.h"
#include "label/RasterPage.h"

#include <QByteArray>
#include <QList>

namespace corvane {

class RasterDocument final : public Document {
public:
    /// Checks the whole stream.
    RasterDocument(QByteArray bytes, RasterFormat format);

    [[nodiscard]] std::unique_ptr<Document> clone() const override { return std::make_unique<RasterDocument>(*this); }
    [[nodiscard]] int pageCount() const override { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] QSizeF pageInches(int index) const override { return m_pages.at(index).header.inches; }
    [[nodiscard]] QImage draw(int index, const Placement& placement) const override;

private:
    struct Page {
        RasterPage header;
        QByteArrayView rows; // Into `m_bytes`, which copies share.
    };

    const QByteArray m_bytes;
    QList<Page> m_pages;
};

}
