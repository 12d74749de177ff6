/// The documents of one body as one document, their pages one after another: every document of a job prints, in its
/// order. A document that fails says which of them it is. An object serves one thread at a time, as every document.
#pragma once

#include "label/Document.h"

#include <functional>
#include <vector>

namespace corvane {

class JoinedDocument final : public Document {
public:
    /// Opens each of `count` documents with `open`, from the first; throws what the first that cannot be opened, or
    /// that has no pages, throws, naming it.
    JoinedDocument(int count, const std::function<std::unique_ptr<Document>(int index)>& open);

    [[nodiscard]] std::unique_ptr<Document> clone() const override;
    [[nodiscard]] int pageCount() const override { return m_pageCount; }
    [[nodiscard]] QSizeF pageInches(int index) const override;
    [[nodiscard]] std::optional<QSizeF> mediaBox(int index) const override;
    [[nodiscard]] QImage draw(int index, const Placement& placement) const override;

private:
    JoinedDocument() = default;

    /// What the document's own page `page` of the document that holds page `index` gives, and the document's name on
    /// what it throws.
    template <typename Result>
    Result inPart(int index, const std::function<Result(const Document& part, int page)>& work) const;

    [[nodiscard]] static DocumentError named(int part, const DocumentError& error);

    std::vector<std::unique_ptr<Document>> m_parts;
    std::vector<int> m_firstPages; // Of each part, in the whole.
    int m_pageCount = 0;
};

}
