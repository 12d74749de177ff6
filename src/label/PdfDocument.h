/// A PDF, drawn by Poppler. Nothing else in the program knows of Poppler.
#pragma once

#include "label/Document.h"

#include <QByteArray>

namespace poppler {
class document;
class page;
}

namespace corvane {

class PdfDocument final : public Document {
public:
    explicit PdfDocument(QByteArray bytes);
    ~PdfDocument() override;

    [[nodiscard]] std::unique_ptr<Document> clone() const override;
    [[nodiscard]] int pageCount() const override;
    [[nodiscard]] QSizeF pageInches(int index) const override;
    [[nodiscard]] std::optional<QSizeF> mediaBox(int index) const override;
    [[nodiscard]] QImage draw(int index, const Placement& placement) const override;

private:
    [[nodiscard]] QImage drawPage(int index, const Placement& placement) const;
    [[nodiscard]] std::unique_ptr<poppler::page> page(int index) const;

    const QByteArray m_bytes; // Poppler reads from them for as long as it lives.
    std::unique_ptr<poppler::document> m_document;
};

}
