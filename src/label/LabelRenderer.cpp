#include "label/LabelRenderer.h"

#include "core/Compose.h"
#include "label/DocumentParts.h"
#include "label/Halftone.h"
#include "label/ImageDocument.h"
#include "label/JoinedDocument.h"
#include "label/LabelEncoder.h"
#include "label/PdfDocument.h"
#include "label/Placement.h"
#include "label/PrintEngineMedia.h"
#include "label/RasterDocument.h"

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>

namespace corvane {

namespace {

constexpr double smallestPageInches = 0.001;
constexpr double largestPageInches = 200; // PDF's own limit.
constexpr qint64 maxHeldBytes = 128'000'000;
constexpr char outOfMemory[] = "There is not enough memory to print the document.";

RenderResult refused(QString reason) {
    return {.status = RenderResult::Status::refused, .reason = std::move(reason)};
}

std::unique_ptr<Document> open(const QByteArray& bytes, DocumentKind kind, const RenderSettings& settings) {
    switch (kind) {
    case DocumentKind::pdf: return std::make_unique<PdfDocument>(bytes);
    case DocumentKind::pwgRaster: return std::make_unique<RasterDocument>(bytes, RasterFormat::pwg);
    case DocumentKind::urf: return std::make_unique<RasterDocument>(bytes, RasterFormat::urf);
    case DocumentKind::png:
    case DocumentKind::jpeg: return std::make_unique<ImageDocument>(bytes, kind, settings.enabledSizes, settings.dpi);
    case DocumentKind::tspl:
    case DocumentKind::zpl:
    case DocumentKind::unknown: break;
    }
    throw DocumentError{bytes.isEmpty() ? "The document is empty."
                                        : "The document's format is unknown. Send PDF, PWG raster, URF, PNG or JPEG."};
}

/// A job of several documents comes as one body that holds them one after another.
std::unique_ptr<Document> openAll(const QByteArray& bytes, const RenderSettings& settings) {
    const QList<QByteArrayView> parts = DocumentParts::split(bytes);
    if (parts.size() == 1)
        return open(bytes, detectDocumentKind(bytes), settings);
    if (parts.size() > Document::maxPages)
        throw DocumentError{compose("The document has more than {} pages.", Document::maxPages)};
    return std::make_unique<JoinedDocument>(int(parts.size()), [&](int index) {
        const QByteArray part = parts.at(index).toByteArray();
        return open(part, detectDocumentKind(part), settings);
    });
}

/// One document on its way to a job. Each thread that joins in takes the next page that nobody has.
class Rendering {
public:
    Rendering(const Document& document, const RenderSettings& settings, std::stop_token stop)
        : m_document(document), m_settings(settings), m_stop(std::move(stop)), m_pageCount(document.pageCount()) {
        if (m_pageCount < 1)
            throw DocumentError{"The document has no pages."};
        if (m_pageCount > Document::maxPages)
            throw DocumentError{compose("The document has more than {} pages.", Document::maxPages)};
        m_pieces.resize(m_pageCount);
    }

    RenderResult run(QThreadPool& helpers) {
        // Only helpers that are free now are taken: a job never waits for those of a longer one. The helpers check in
        // and out under a lock of ours, so that what they find and what they leave is ordered by the standard
        // library, which the thread sanitizer can follow, and not only by the pool's own queue.
        std::mutex roll;
        std::condition_variable helperLeft;
        int helpersAtWork = 0;
        const std::function<void()> help = [&] {
            { const std::scoped_lock arriving(roll); }
            recordingFailure([&] { renderPages(*m_document.clone()); });
            const std::scoped_lock leaving(roll);
            --helpersAtWork;
            helperLeft.notify_all();
        };
        for (std::unique_lock starting(roll);
             helpersAtWork < m_pageCount - 1 && helpersAtWork < helpers.maxThreadCount() - 1 && helpers.tryStart(help);)
            ++helpersAtWork;
        recordingFailure([&] { renderPages(m_document); });
        std::unique_lock waiting(roll);
        helperLeft.wait(waiting, [&] { return helpersAtWork == 0; });

        if (m_stop.stop_requested())
            return {.status = RenderResult::Status::cancelled};
        if (m_hasFailed)
            return refused(m_reason);
        return {.status = RenderResult::Status::rendered,
                .job = LabelJob({m_pieces.begin(), m_pieces.end()}),
                .pageCount = m_pageCount,
                .firstLabel = labelFor(m_document.pageInches(0)),
                .firstPagePoints = m_document.mediaBox(0)};
    }

private:
    void recordingFailure(const std::function<void()>& work) {
        try {
            work();
        } catch (const DocumentError& error) {
            fail(error.reason);
        } catch (const std::bad_alloc&) {
            fail(outOfMemory);
        }
    }

    void fail(const QString& reason) {
        if (!m_hasFailed.exchange(true))
            m_reason = reason;
    }

    void renderPages(const Document& document) {
        for (int index = m_nextPage++; index < m_pageCount; index = m_nextPage++) {
            if (m_hasFailed || m_stop.stop_requested())
                return;
            m_pieces[index] = renderPage(document, index);
            if ((m_heldBytes += m_pieces[index].heldSize()) > maxHeldBytes)
                throw DocumentError{"The document is too large to print as one job. Print it in parts."};
            const qint64 largest = m_settings.largestJob;
            if (largest > 0 && (m_jobBytes += m_pieces[index].size()) > largest) {
                throw DocumentError{compose("The document makes more than {} MB for the printer, the most that this "
                                            "printer takes in one job from another computer. Print fewer pages at a "
                                            "time.",
                                            largest / 1'000'000)};
            }
        }
    }

    [[nodiscard]] LabelJob::Piece renderPage(const Document& document, int index) const {
        const QSizeF inches = document.pageInches(index);
        const auto isPossible = [](double side) { return side >= smallestPageInches && side <= largestPageInches; };
        if (!isPossible(inches.width()) || !isPossible(inches.height()))
            throw DocumentError{compose("Page {} claims impossible dimensions.", index + 1)};

        const LabelSize label = labelFor(inches);
        const auto placement = Placement::of(inches, label, m_settings.dpi);
        const Bitmap bitmap = Halftone::toBitmap(placement.apply(document.draw(index, placement)));
        return LabelEncoder::encode(bitmap, label, m_settings.options,
                                    std::clamp(m_settings.copies, 1, LabelRenderer::maxCopies));
    }

    [[nodiscard]] LabelSize labelFor(QSizeF pageInches) const {
        const auto page = MediaSize::fromInches(pageInches.width(), pageInches.height());
        return PrintEngineMedia::labelFor(m_settings.media, page, m_settings.enabledSizes);
    }

    const Document& m_document;
    const RenderSettings& m_settings;
    const std::stop_token m_stop;
    const int m_pageCount;
    std::vector<LabelJob::Piece> m_pieces;
    std::atomic<int> m_nextPage = 0;
    std::atomic<qint64> m_heldBytes = 0;
    std::atomic<qint64> m_jobBytes = 0;
    std::atomic<bool> m_hasFailed = false;
    QString m_reason; // Written by the thread that fails first, read when all have finished.
};

}

LabelRenderer::LabelRenderer(int parallelism) : m_turns(parallelism) {
    m_helpers.setMaxThreadCount(parallelism);
}

RenderResult LabelRenderer::render(const QByteArray& document, const RenderSettings& settings,
                                   const std::stop_token& stop) {
    if (auto job = asIs(document, settings))
        return *std::move(job);

    const auto turn = m_turns.take(stop);
    if (!turn)
        return {.status = RenderResult::Status::cancelled};
    try {
        return Rendering(*openAll(document, settings), settings, stop).run(m_helpers);
    } catch (const DocumentError& error) {
        return refused(error.reason);
    } catch (const std::bad_alloc&) {
        return refused(outOfMemory);
    }
}

std::optional<RenderResult> LabelRenderer::asIs(const QByteArray& document, const RenderSettings& settings) {
    if (!isPrinterLanguage(detectDocumentKind(document)))
        return std::nullopt;
    // The printer's own count (PRINT m,n or ^PQ) would have to be found and changed in commands that someone else
    // wrote, where it may be missing, stored with a format for later, or serialise its labels. Sent again, the
    // document means exactly what it meant once.
    const int copies = std::clamp(settings.copies, 1, LabelRenderer::maxCopies);
    if (document.size() * copies > maxHeldBytes)
        return refused("The document is too large to print that many copies as one job. Print fewer at a time.");
    return RenderResult{.status = RenderResult::Status::rendered, .job = LabelJob::repeated(document, copies)};
}

int LabelRenderer::defaultParallelism() {
    // At least two, so that one long job does not hold up all others; each thread holds some megabytes.
    return std::clamp(QThread::idealThreadCount(), 2, 8);
}

}
