/// A PNG or JPEG picture as a document of one page.
#pragma once

#include "label/Document.h"
#include "label/DocumentKind.h"
#include "label/LabelSize.h"

#include <QList>

namespace corvane {

class ImageDocument final : public Document {
public:
    /// Most pictures declare an arbitrary density, or none. It is believed when it gives the picture the size of one
    /// of `labels`; otherwise a pixel is taken for one of the printer's dots.
    ImageDocument(const QByteArray& bytes, DocumentKind kind, const QList<LabelSize>& labels, int dpi);

    [[nodiscard]] std::unique_ptr<Document> clone() const override { return std::make_unique<ImageDocument>(*this); }
    [[nodiscard]] int pageCount() const override { return 1; }
    [[nodiscard]] QSizeF pageInches(int /*index*/) const override { return m_inches; }
    [[nodiscard]] QImage draw(int index, const Placement& placement) const override;

private:
    QImage m_grey;
    QSizeF m_inches;
};

}
