/// Turns a whole document into a whole job, or into the reason why not: never into half a job.
///
/// One a process, shared by all jobs. `render` blocks, so call it on a worker; any number may call it at once, and
/// the threads and the memory at work stay bounded. It needs no display and no application object.
#pragma once

#include "label/DocumentKind.h"
#include "label/LabelJob.h"
#include "label/LabelSize.h"
#include "label/QueueLanguageOptions.h"
#include "label/RenderTurns.h"

#include <QList>
#include <QSizeF>
#include <QThreadPool>

#include <optional>
#include <stop_token>

namespace corvane {

struct RenderSettings {
    int dpi = 203;
    QueueLanguageOptions options;
    int copies = 1;                 // Of each label; clamped to 1…999.
    std::optional<MediaSize> media; // The job's `media` (see `PrintEngineMedia::sizeOfKeyword`) or `media-col`.
    QList<LabelSize> enabledSizes;
    /// The most bytes that the job may make for the printer; none when zero. A few kilobytes of PDF can make hundreds
    /// of megabytes, which the printer takes its time over.
    qint64 largestJob = 0;
};

struct RenderResult {
    enum class Status { rendered, refused, cancelled };

    Status status = Status::refused;
    QString reason; // A sentence for the user, when refused.

    // When rendered:
    LabelJob job;
    int pageCount = 0;                     // Zero for a document in the printer's language.
    std::optional<LabelSize> firstLabel;   // None for such a document.
    std::optional<QSizeF> firstPagePoints; // Of a PDF only.
};

class LabelRenderer {
public:
    static constexpr int maxCopies = 999;

    /// At most `parallelism` jobs are rendered at once, and they share as many helper threads.
    explicit LabelRenderer(int parallelism = defaultParallelism());

    /// A document in the printer's language becomes a job of as many unchanged copies of it as the settings ask for,
    /// whatever else they say: whether its sender may send commands is for the caller to check, with
    /// `detectDocumentKind`.
    [[nodiscard]] RenderResult render(const QByteArray& document, const RenderSettings& settings,
                                      const std::stop_token& stop = {});

    /// The job of a document in the printer's language, which needs no rendering; none for any other document.
    [[nodiscard]] static std::optional<RenderResult> asIs(const QByteArray& document, const RenderSettings& settings);

    [[nodiscard]] static int defaultParallelism();

private:
    QThreadPool m_helpers;
    RenderTurns m_turns;
};

}
