/// All the bytes of one print job, complete and ready for the printer. They are held packed and handed out a piece at
/// a time, since a thousand TSPL labels are hundreds of megabytes. Cheap to copy; readable from any thread.
#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QList>

namespace corvane {

class LabelJob {
public:
    class Piece {
    public:
        Piece() = default;

        [[nodiscard]] static Piece plain(QByteArray bytes);
        [[nodiscard]] static Piece packed(const QByteArray& bytes);

        [[nodiscard]] QByteArray bytes() const;
        [[nodiscard]] qint64 size() const { return m_size; }
        [[nodiscard]] qint64 heldSize() const { return m_held.size(); }
        /// Whether its size is that of the bytes it gives: plain, those it holds; packed, what their header says.
        [[nodiscard]] bool isWhole() const;

        /// As held: a piece goes from the rendering process to the engine without being unpacked.
        friend QDataStream& operator<<(QDataStream& stream, const Piece& piece);
        friend QDataStream& operator>>(QDataStream& stream, Piece& piece);

    private:
        QByteArray m_held;
        qint64 m_size = 0;
        bool m_isPacked = false;
    };

    LabelJob() = default;
    explicit LabelJob(QList<Piece> pieces) : m_pieces(std::move(pieces)) {}

    /// One piece that is sent as it is.
    [[nodiscard]] static LabelJob raw(QByteArray bytes) { return LabelJob({Piece::plain(std::move(bytes))}); }

    /// A document in the printer's language, sent whole `copies` times: the printer runs it again as it ran it
    /// before. Of several copies each ends its last line, or that command would run into the first of the next copy.
    /// The copies share their bytes; a single copy is the document as it is.
    [[nodiscard]] static LabelJob repeated(const QByteArray& document, int copies);

    /// Each piece `times` over, one after another and sharing their bytes: a rendered page's copies, each a piece of
    /// its own, that another job may go between.
    [[nodiscard]] LabelJob eachRepeated(int times) const;

    void prepend(QByteArray bytes) { m_pieces.prepend(Piece::plain(std::move(bytes))); }

    /// A rendered job has one piece a page.
    [[nodiscard]] qsizetype pieceCount() const { return m_pieces.size(); }
    [[nodiscard]] QByteArray piece(qsizetype index) const { return m_pieces.at(index).bytes(); }
    [[nodiscard]] const QList<Piece>& pieces() const { return m_pieces; }
    /// The pieces from `index` on, sharing their bytes.
    [[nodiscard]] LabelJob from(qsizetype index) const { return LabelJob(m_pieces.sliced(index)); }

    /// The number of bytes that the printer gets.
    [[nodiscard]] qint64 size() const;

    /// All pieces joined. Mind `size()`.
    [[nodiscard]] QByteArray toBytes() const;

private:
    QList<Piece> m_pieces;
};

}
