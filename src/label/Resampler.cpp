/*
 * Averages source rows into target rows with whole numbers, first across and then down. `addRows`
 * keeps the sums of an unfinished target row between calls, so rows must come in order, from the
 * top. From 3 rows to 2, each source row brings 2 units and each target row takes 3: the middle
 * source row is split between both.
 */
#include "label/Resampler.h"

#include <algorithm>
#include <new>

// Lengths are counted in units of which a source pixel has as many as the target has dots, and a target dot as many
// as the source has pixels. All overlaps are then whole numbers.

namespace corvane {

Resampler::Resampler(QSize source, QSize target)
    : m_source(source),
      m_result(target, QImage::Format_Grayscale8),
      m_scaledRow(target.width()),
      m_sums(target.width()) {
    if (m_result.isNull())
        throw std::bad_alloc();
}

void Resampler::addRows(const uchar* row, int count) {
    const int width = m_result.width();
    if (m_source.width() != width) {
        scaleAcross(row);
        row = m_scaledRow.data();
    }

    const int rowUnits = m_source.height();
    int* sums = m_sums.data();
    for (int left = count * m_result.height(); left > 0 && m_nextRow < m_result.height();) {
        const int overlap = std::min(left, rowUnits - m_gathered);
        left -= overlap;
        // Possible only when nothing is gathered yet, so the sums are still zero and the row can
        // be copied as it is.
        if (overlap == rowUnits) {
            std::copy_n(row, width, m_result.scanLine(m_nextRow++));
            continue;
        }
        for (int x = 0; x < width; ++x)
            sums[x] += row[x] * overlap;
        m_gathered += overlap;
        if (m_gathered < rowUnits)
            continue;
        uchar* out = m_result.scanLine(m_nextRow++);
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<uchar>((sums[x] + rowUnits / 2) / rowUnits);
        std::ranges::fill(m_sums, 0);
        m_gathered = 0;
    }
}

void Resampler::scaleAcross(const uchar* row) {
    const int dotUnits = m_source.width();
    const int pixelUnits = m_result.width();
    // Carried from dot to dot, since a pixel may straddle two. Pixels 10, 40, 70 scaled to two
    // dots give (10 * 2 + 40 + 1) / 3 = 20 and (40 + 70 * 2 + 1) / 3 = 60.
    int leftOfPixel = pixelUnits;
    for (uchar& dot : m_scaledRow) {
        int sum = dotUnits / 2;
        for (int wanted = dotUnits; wanted > 0;) {
            const int overlap = std::min(wanted, leftOfPixel);
            sum += *row * overlap;
            wanted -= overlap;
            leftOfPixel -= overlap;
            if (leftOfPixel == 0) {
                ++row;
                leftOfPixel = pixelUnits;
            }
        }
        dot = static_cast<uchar>(sum / dotUnits);
    }
}

}
