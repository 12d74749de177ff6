#include "engine/LabelEnds.h"

#include "share/RawStreamReader.h"

namespace corvane::LabelEnds {

namespace {

using Command = RawStreamReader::Command;

/// The offsets after which a label has been printed.
QList<qsizetype> endsIn(const QByteArray& bytes) {
    QList<qsizetype> ends;
    bool followsPrint = false; // A TSPL command ends at its line end, which is only known from the next command.
    const auto judge = [&](const Command& command) -> std::optional<RawCommandFilter::Refusal> {
        if (command.isWhole) // The same command once more, read to its end.
            return std::nullopt;
        const qsizetype start = command.name.data() - bytes.constData();
        if (std::exchange(followsPrint, false))
            ends.append(start);
        if (command.language == Command::Language::zpl && command.name.compare("^XZ", Qt::CaseInsensitive) == 0)
            ends.append(start + command.name.size());
        followsPrint =
            command.language == Command::Language::tspl && command.name.compare("PRINT", Qt::CaseInsensitive) == 0;
        return std::nullopt;
    };
    if (RawStreamReader::read(bytes, judge))
        return {};
    if (followsPrint)
        ends.append(bytes.size());
    // The last end is the data's, or what follows it goes with the last label.
    ends.removeIf([&](qsizetype end) { return end <= 0 || end > bytes.size(); });
    if (!ends.isEmpty())
        ends.removeLast();
    return ends;
}

}

LabelJob split(const LabelJob& job) {
    QList<LabelJob::Piece> pieces;
    for (qsizetype index = 0; index < job.pieceCount(); ++index) {
        const LabelJob::Piece& piece = job.pieces().at(index);
        const QByteArray bytes = piece.bytes();
        const QList<qsizetype> ends = piece.heldSize() == piece.size() ? endsIn(bytes) : QList<qsizetype>();
        qsizetype begin = 0;
        for (const qsizetype end : ends) {
            pieces.append(LabelJob::Piece::plain(bytes.sliced(begin, end - begin)));
            begin = end;
        }
        pieces.append(begin == 0 ? piece : LabelJob::Piece::plain(bytes.sliced(begin)));
    }
    return LabelJob(pieces);
}

}
