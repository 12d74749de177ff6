/*
 * Builds, streams, repeats and joins the pieces of a print job. A piece's `m_size` counts the
 * bytes that the printer gets, while `m_held` may be their compressed form, so totals need no
 * unpacking. Repeated pieces share their bytes through Qt's implicit sharing.
 */
#include "label/LabelJob.h"

#include <QtEndian>

namespace corvane {

LabelJob::Piece LabelJob::Piece::plain(QByteArray bytes) {
    Piece piece;
    // Read before the move, which leaves nothing to count.
    piece.m_size = bytes.size();
    piece.m_held = std::move(bytes);
    return piece;
}

LabelJob::Piece LabelJob::Piece::packed(const QByteArray& bytes) {
    constexpr int fastest = 1;
    Piece piece;
    piece.m_size = bytes.size();
    piece.m_held = qCompress(bytes, fastest);
    piece.m_held.squeeze(); // It was allocated for the worst case.
    piece.m_isPacked = true;
    return piece;
}

QByteArray LabelJob::Piece::bytes() const {
    return m_isPacked ? qUncompress(m_held) : m_held;
}

bool LabelJob::Piece::isWhole() const {
    if (!m_isPacked)
        return m_size == m_held.size();
    // qCompress begins with the unpacked length, big-endian, which is what qUncompress allocates.
    constexpr qsizetype lengthSize = 4;
    // Compares lengths without unpacking: an `m_size` of 300 needs a header of 00 00 01 2C.
    return m_held.size() >= lengthSize && m_size == qFromBigEndian<quint32>(m_held.constData());
}

QDataStream& operator<<(QDataStream& stream, const LabelJob::Piece& piece) {
    return stream << piece.m_held << piece.m_size << piece.m_isPacked;
}

QDataStream& operator>>(QDataStream& stream, LabelJob::Piece& piece) {
    return stream >> piece.m_held >> piece.m_size >> piece.m_isPacked;
}

LabelJob LabelJob::repeated(const QByteArray& document, int copies) {
    // Zero and negative counts also give one unchanged copy.
    if (copies <= 1)
        return raw(document);
    return LabelJob(QList<Piece>(copies, Piece::plain(document.endsWith('\n') ? document : document + "\r\n")));
}

// Copies stay beside their page: pages A and B two times over become A, A, B, B. A count below one
// is taken as one.
LabelJob LabelJob::eachRepeated(int times) const {
    QList<Piece> pieces;
    pieces.reserve(m_pieces.size() * std::max(times, 1));
    for (const Piece& piece : m_pieces)
        pieces.insert(pieces.size(), std::max(times, 1), piece);
    return LabelJob(std::move(pieces));
}

qint64 LabelJob::size() const {
    qint64 total = 0;
    for (const Piece& piece : m_pieces)
        total += piece.size();
    return total;
}

QByteArray LabelJob::toBytes() const {
    QByteArray bytes;
    bytes.reserve(size());
    for (const Piece& piece : m_pieces)
        bytes += piece.bytes();
    return bytes;
}

}
