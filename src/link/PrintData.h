/// Bytes for a printer that are fetched a piece at a time while they are sent, so that a long job is never in memory
/// as a whole.
#pragma once

#include <QByteArray>

#include <functional>

namespace corvane {

/// The largest document that the print engine takes in one request, and so the largest job that it passes on. Whoever
/// takes in print jobs from others holds to it too.
inline constexpr qsizetype maxDocumentBytes = 50'000'000;

struct PrintData {
    qsizetype size = 0; // Of all pieces together.
    qsizetype pieceCount = 0;
    std::function<QByteArray(qsizetype index)> piece;
    /// Asked before each piece but the first: false ends the data there, as if it had no more. A rendered job has a
    /// piece for each label, so that a send ends between labels; none goes on to the last.
    std::function<bool(qsizetype index)> goesOn;

    [[nodiscard]] bool endsBefore(qsizetype index) const { return index > 0 && goesOn && !goesOn(index); }

    [[nodiscard]] static PrintData of(const QByteArray& bytes) {
        return {bytes.size(), 1, [bytes](qsizetype) { return bytes; }};
    }
};

}
