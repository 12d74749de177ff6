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
    /// Asked before each piece but the first, where one may: true ends the send there, as if the data had no more
    /// pieces. A rendered job has a piece for each label, so that a send ends between two labels: for a job that lets
    /// another go between its labels and then goes on, and for one that is stopped for good.
    std::function<bool(qsizetype index)> endsBefore;

    [[nodiscard]] bool endsAt(qsizetype index) const {
        return index >= pieceCount || (index > 0 && endsBefore && endsBefore(index));
    }

    [[nodiscard]] static PrintData of(const QByteArray& bytes) {
        return {bytes.size(), 1, [bytes](qsizetype) { return bytes; }};
    }
};

}
