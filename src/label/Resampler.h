/// Scales a grey picture that arrives row by row, so that a large one is never held whole. Each dot becomes the mean
/// of the area that it covers, which blurs an edge by less than one dot and never moves it.
#pragma once

#include <QImage>

#include <vector>

namespace corvane {

class Resampler {
public:
    Resampler(QSize source, QSize target);

    /// The source's next `count` rows, which are all like `row`.
    void addRows(const uchar* row, int count = 1);

    /// Complete once all rows have been added.
    [[nodiscard]] const QImage& result() const { return m_result; }

private:
    void scaleAcross(const uchar* row);

    QSize m_source;
    QImage m_result;
    std::vector<uchar> m_scaledRow;
    std::vector<int> m_sums;
    int m_nextRow = 0;
    int m_gathered = 0; // Of the next row, which is `m_source.height()` units high.
};

}
