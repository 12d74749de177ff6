#include "label/PdfDocument.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "label/Placement.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

namespace corvane {

namespace {

/// Poppler draws what it can of a damaged page and only complains. Most complaints are about sloppy files that come
/// out right; after these, something is missing from the label.
constexpr std::string_view signsOfLoss[] = {
    "in flate stream",      "Bad LZW stream",       "in CCITTFax stream", "in JBIG2 stream",
    "Unknown filter",       "Bad image parameters", "Unknown operator",   "Unknown font tag",
    "No font in show",      "Couldn't find a font", "XObject '",          "Weird page contents",
    "Page contents object",
};

thread_local QString firstLoss;

void noteComplaint(const std::string& message, void* /*closure*/) {
    const auto isMentioned = [&](std::string_view sign) { return message.find(sign) != std::string::npos; };
    if (firstLoss.isEmpty() && std::ranges::any_of(signsOfLoss, isMentioned))
        firstLoss = withoutControlCharacters(QString::fromStdString(message).section(": ", 1).left(80));
}

QImage sharing(const poppler::image& grey) {
    const auto release = [](void* image) { delete static_cast<poppler::image*>(image); };
    return {reinterpret_cast<const uchar*>(grey.const_data()),
            grey.width(),
            grey.height(),
            grey.bytes_per_row(),
            QImage::Format_Grayscale8,
            release,
            new poppler::image(grey)};
}

/// Poppler would rebuild such a file from what is left, and so print some of its pages.
bool isCutShort(const QByteArray& bytes) {
    const qsizetype end = bytes.lastIndexOf("%%EOF");
    return end < 0 || bytes.indexOf(" 0 obj", end) >= 0;
}

}

PdfDocument::PdfDocument(QByteArray bytes) : m_bytes(std::move(bytes)) {
    static std::once_flag once;
    std::call_once(once, [] { poppler::set_debug_error_function(noteComplaint, nullptr); });

    if (isCutShort(m_bytes))
        throw DocumentError{"The PDF is damaged: its end is missing."};
    m_document.reset(poppler::document::load_from_raw_data(m_bytes.constData(), static_cast<int>(m_bytes.size())));
    if (!m_document)
        throw DocumentError{"The PDF is damaged and cannot be opened."};
    if (m_document->is_locked())
        throw DocumentError{"The PDF is encrypted. Print a copy that needs no password."};
}

PdfDocument::~PdfDocument() = default;

std::unique_ptr<Document> PdfDocument::clone() const {
    return std::make_unique<PdfDocument>(m_bytes);
}

int PdfDocument::pageCount() const {
    return m_document->pages();
}

QSizeF PdfDocument::pageInches(int index) const {
    const auto pdfPage = page(index);
    const poppler::rectf box = pdfPage->page_rect(poppler::crop_box);
    const QSizeF inches = QSizeF(box.width(), box.height()) / pointsPerInch;
    const auto orientation = pdfPage->orientation();
    return orientation == poppler::page::landscape || orientation == poppler::page::seascape ? inches.transposed()
                                                                                             : inches;
}

std::optional<QSizeF> PdfDocument::mediaBox(int index) const {
    const poppler::rectf box = page(index)->page_rect(poppler::media_box);
    return QSizeF(box.width(), box.height());
}

QImage PdfDocument::draw(int index, const Placement& placement) const {
    // Poppler makes the colour profiles that all its pages share on the first page that it draws, with no lock: two
    // threads that both draw a first page would free each other's. So pages are drawn one at a time until one is.
    static std::mutex alone;
    static std::atomic<bool> hasDrawn = false;
    if (!hasDrawn) {
        const std::scoped_lock lock(alone);
        QImage image = drawPage(index, placement);
        hasDrawn = true;
        return image;
    }
    return drawPage(index, placement);
}

QImage PdfDocument::drawPage(int index, const Placement& placement) const {
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_gray8);
    // Without smoothing, every dot that a shape touches is black, and every bar comes out a dot too wide.
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_line_mode(poppler::page_renderer::line_solid);

    // A picture that ends exactly on a dot's border is stretched over the next dot too, and blurred. Carriers' labels
    // often are one picture with the printer's own dots, so the page is made to end just short of that border.
    const double resolution = placement.dotsPerInch * (1 - 1e-6);

    firstLoss.clear();
    const poppler::image drawn = renderer.render_page(page(index).get(), resolution, resolution);
    if (!firstLoss.isEmpty())
        throw DocumentError{compose("Page {} of the PDF is damaged ({}).", index + 1, firstLoss)};
    if (!drawn.is_valid())
        throw DocumentError{compose("Page {} of the PDF cannot be drawn.", index + 1)};
    return sharing(drawn);
}

std::unique_ptr<poppler::page> PdfDocument::page(int index) const {
    std::unique_ptr<poppler::page> pdfPage(m_document->create_page(index));
    if (!pdfPage)
        throw DocumentError{compose("The PDF is damaged: page {} is missing.", index + 1)};
    return pdfPage;
}

}
