/*
 * Presents several documents as one by giving each a run of consecutive page numbers. The
 * constructor opens the parts and records where each run starts; the page methods then go through
 * one lookup that turns a page of the whole into a part and its own page. A failure in either gets
 * the part's number.
 */
#include "label/JoinedDocument.h"

#include "core/Compose.h"

#include <algorithm>

namespace corvane {

JoinedDocument::JoinedDocument(int count, const std::function<std::unique_ptr<Document>(int index)>& open) {
    for (int part = 0; part < count; ++part) {
        try {
            // Inside the `try`, so that a failed opening and an empty part are both named.
            m_parts.push_back(open(part));
            if (m_parts.back()->pageCount() < 1)
                throw DocumentError{"The document has no pages."};
        } catch (const DocumentError& error) {
            throw named(part, error);
        }
        m_firstPages.push_back(m_pageCount);
        // Bounded before the sum can overflow; the renderer refuses more than its most.
        m_pageCount = std::min(m_pageCount + m_parts.back()->pageCount(), maxPages + 1);
    }
}

std::unique_ptr<Document> JoinedDocument::clone() const {
    // `make_unique` cannot reach the private constructor.
    std::unique_ptr<JoinedDocument> copy(new JoinedDocument());
    for (const auto& part : m_parts)
        copy->m_parts.push_back(part->clone());
    copy->m_firstPages = m_firstPages;
    copy->m_pageCount = m_pageCount;
    return copy;
}

QSizeF JoinedDocument::pageInches(int index) const {
    return inPart<QSizeF>(index, [](const Document& part, int page) { return part.pageInches(page); });
}

std::optional<QSizeF> JoinedDocument::mediaBox(int index) const {
    return inPart<std::optional<QSizeF>>(index, [](const Document& part, int page) { return part.mediaBox(page); });
}

QImage JoinedDocument::draw(int index, const Placement& placement) const {
    return inPart<QImage>(index, [&](const Document& part, int page) { return part.draw(page, placement); });
}

template <typename Result>
Result JoinedDocument::inPart(int index, const std::function<Result(const Document& part, int page)>& work) const {
    // The last part starting at or before `index`, which must not be negative. With parts of 3, 2
    // and 4 pages, the starts are 0, 3 and 5, so index 4 is page 1 of part 1.
    const auto holder = std::ranges::upper_bound(m_firstPages, index) - 1;
    const auto part = int(holder - m_firstPages.begin());
    try {
        return work(*m_parts.at(part), index - *holder);
    } catch (const DocumentError& error) {
        throw named(part, error);
    }
}

DocumentError JoinedDocument::named(int part, const DocumentError& error) {
    return {compose("Document {} of the job: {}", part + 1, error.reason)};
}

}
