// PWG raster and URF, from the bytes to the printer's commands.

#include "label/LabelRenderer.h"

#include <cstdint>
#include <cstdlib>

using namespace corvane;

/// The first byte chooses the format, so that no effort goes into finding the signatures.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    QByteArray document = data[0] % 2 ? QByteArray("RaS2") : QByteArray("UNIRAST\0", 8);
    document.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    document.squeeze(); // Or reading past the end would go unnoticed.

    static LabelRenderer renderer(1);
    const RenderResult result = renderer.render(document, {.media = MediaSize::fromInches(0.5, 0.75)});
    const bool isWhole = result.status == RenderResult::Status::rendered && result.job.pieceCount() == result.pageCount;
    const bool isExplained = result.job.size() == 0 && !result.reason.isEmpty();
    if (isWhole == isExplained)
        std::abort();
    return 0;
}
