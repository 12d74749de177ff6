/// Cuts a session's bytes, which arrive in pieces of any size, into whole commands.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

namespace corvane::sim {

struct Command {
    enum class Kind { escape, line, zpl, firmware };

    Kind kind = Kind::line;
    QByteArray text; // Without its line end and without `data`.
    QByteArray data; // What follows BITMAP's five numbers, DOWNLOAD's size or the name of ^GF or ~DG; a whole
                     // firmware image.
                     // A ZPL command's name has the usual prefix, however it came: RS is "^" and DLE "~".
};

class CommandSplitter {
public:
    void append(QByteArrayView bytes);

    /// Whether a ZPL label is open, inside which alone the printer reads ^GFB's bytes as an image: elsewhere ^GF is
    /// text up to the next command, and what its count would have covered is read as commands.
    void setIsInLabel(bool isInLabel) { m_isInLabel = isInLabel; }

    /// No more bytes will come, which ends a ZPL command.
    void endInput() { m_hasEnded = true; }

    [[nodiscard]] std::optional<Command> next();

    /// The beginning of a command that is not complete.
    [[nodiscard]] QByteArrayView rest() const { return QByteArrayView(m_buffer).sliced(m_start); }

    /// Whether that is an image that has its header and waits for the rest of its bytes, which the printer takes
    /// from whatever comes next, also from the next session.
    [[nodiscard]] bool awaitsImageBytes() const { return m_awaitsImageBytes; }

private:
    void skipFiller();
    [[nodiscard]] std::optional<Command> nextEscape();
    [[nodiscard]] std::optional<Command> nextZpl();
    [[nodiscard]] std::optional<Command> nextZplText(const QByteArray& name);
    [[nodiscard]] std::optional<Command> nextBinaryGraphic();
    [[nodiscard]] std::optional<Command> nextBitmap();
    [[nodiscard]] std::optional<Command> nextDownload();
    [[nodiscard]] std::optional<Command> nextLine();

    /// Where the first of `bytes` stands in `rest()`, at `from` or later. A vain search is not repeated.
    [[nodiscard]] std::optional<qsizetype> findAny(QByteArrayView bytes, qsizetype from);
    QByteArray take(qsizetype size);

    QByteArray m_buffer;
    qsizetype m_start = 0;
    qsizetype m_searched = 0;
    bool m_hasEnded = false;
    bool m_awaitsImageBytes = false;
    bool m_isInLabel = false;
};

}
