#include "printer-sim/firmware/CommandSplitter.h"

#include "printer-sim/firmware/FirmwareImage.h"
#include "printer-sim/firmware/Marks.h"

#include <QList>

#include <algorithm>
#include <cstring>

namespace corvane::sim {

namespace {

constexpr char escape = '\x1b';
constexpr qsizetype zplNameSize = 3;
/// Where a ZPL command's parameters end: at the next command, in either spelling of its prefix.
constexpr char zplStarts[] = "^~\x1b\x1e\x10";

/// ZPL's prefixes, and the control characters that the printer reads as them.
char zplPrefix(char byte) {
    switch (byte) {
    case '^':
    case '\x1e': return '^';
    case '~':
    case '\x10': return '~';
    default: return 0;
    }
}

}

void CommandSplitter::append(QByteArrayView bytes) {
    m_buffer.remove(0, std::exchange(m_start, 0));
    m_buffer.append(bytes);
}

std::optional<Command> CommandSplitter::next() {
    m_awaitsImageBytes = false;
    skipFiller();
    if (rest().isEmpty())
        return std::nullopt;
    if (rest().front() == escape)
        return nextEscape();
    if (zplPrefix(rest().front()) != 0)
        return nextZpl();
    // Command words are read in any case.
    const auto startsWith = [&](QByteArrayView word) {
        return rest().size() >= word.size() && rest().first(word.size()).compare(word, Qt::CaseInsensitive) == 0;
    };
    if (startsWith("BITMAP "))
        return nextBitmap();
    return startsWith("DOWNLOAD ") ? nextDownload() : nextLine();
}

void CommandSplitter::skipFiller() {
    // The "@" is what hosts send after the restart command.
    const QByteArrayView filler("\r\n\t @\0", 6);
    while (m_start < m_buffer.size() && filler.contains(m_buffer.at(m_start)))
        ++m_start;
}

std::optional<Command> CommandSplitter::nextEscape() {
    const qsizetype size = rest().startsWith("\x1b!e") ? qsizetype(std::strlen("\x1b!exit")) : 3;
    if (rest().size() < size)
        return std::nullopt;
    return Command{.kind = Command::Kind::escape, .text = take(size)};
}

std::optional<Command> CommandSplitter::nextZpl() {
    if (rest().size() < zplNameSize)
        return std::nullopt;
    const QByteArray name = zplPrefix(rest().front()) + rest().sliced(1, zplNameSize - 1).toByteArray().toUpper();
    if (name == "^GF" && m_isInLabel && rest().size() > zplNameSize &&
        (rest()[zplNameSize] == 'B' || rest()[zplNameSize] == 'b'))
        return nextBinaryGraphic();
    return nextZplText(name);
}

std::optional<Command> CommandSplitter::nextZplText(const QByteArray& name) {
    const bool isGraphic = name == "^GF" || name == "~DG";
    std::optional<qsizetype> end = zplNameSize;
    if (name != "^XA" && name != "^XZ" && name != "^FS") {
        const QByteArray ends = QByteArray(zplStarts) + (isGraphic || name == "^FD" || name == "^FX" ? "" : "\n");
        end = findAny(ends, zplNameSize);
    }
    if (!end && !m_hasEnded)
        return std::nullopt;

    const QByteArray parameters = take(end.value_or(rest().size())).mid(zplNameSize).trimmed();
    if (isGraphic)
        return Command{.kind = Command::Kind::zpl, .text = name, .data = parameters};
    return Command{.kind = Command::Kind::zpl, .text = name + parameters};
}

std::optional<Command> CommandSplitter::nextBinaryGraphic() {
    // ^GFB,bytes,bytes,bytes a row, and then that many bytes, whatever they hold.
    constexpr qsizetype longestHeader = 64;
    constexpr qsizetype fields = 4;
    const QByteArrayView head = rest().first(std::min(rest().size(), longestHeader));
    qsizetype headerSize = 0;
    for (qsizetype commas = 0; headerSize < head.size() && commas < fields; ++headerSize)
        commas += head[headerSize] == ',';
    const bool isHeaderWhole = head.first(headerSize).count(',') == fields;
    if (!isHeaderWhole && !m_hasEnded && head.size() < longestHeader)
        return std::nullopt;
    bool isNumber = false;
    const qsizetype bytes = head.first(headerSize).toByteArray().split(',').value(1).toLongLong(&isNumber);
    if (!isHeaderWhole || !isNumber || bytes < 1 || bytes > qsizetype{mostDots} * mostDots / 8)
        return nextZplText("^GF");
    if (rest().size() < headerSize + bytes) {
        m_awaitsImageBytes = true;
        return std::nullopt;
    }
    return Command{.kind = Command::Kind::zpl, .text = "^GF", .data = take(headerSize + bytes).mid(zplNameSize)};
}

std::optional<Command> CommandSplitter::nextBitmap() {
    // BITMAP x,y,bytes a row,rows,mode,data
    constexpr qsizetype longestHeader = 64;
    const QByteArrayList fields = rest().first(std::min(rest().size(), longestHeader)).toByteArray().split(',');
    if (fields.size() < 6)
        return nextLine();
    const QByteArray header = fields.first(5).join(',');
    const qsizetype bytesPerRow = fields[2].toInt();
    const qsizetype rows = fields[3].toInt();
    if (header.contains('\n') || bytesPerRow < 1 || rows < 1 || 8 * bytesPerRow > mostDots || rows > mostDots)
        return nextLine();
    if (rest().size() < header.size() + 1 + bytesPerRow * rows) {
        m_awaitsImageBytes = true;
        return std::nullopt;
    }
    take(header.size() + 1);
    return Command{.text = header, .data = take(bytesPerRow * rows)};
}

std::optional<Command> CommandSplitter::nextDownload() {
    // DOWNLOAD [memory,]"NAME",size,data; without a size, the lines of a program follow, up to EOP.
    constexpr qsizetype longestHeader = 64;
    constexpr qsizetype largestFile = 16 * 1024 * 1024;
    QByteArray head = rest().first(std::min(rest().size(), longestHeader)).toByteArray();
    const bool isWhole = m_hasEnded || head.size() == longestHeader;
    if (const qsizetype lineEnd = head.indexOf('\n'); lineEnd >= 0)
        head.truncate(lineEnd);
    if (const qsizetype lineEnd = head.indexOf('\r'); lineEnd >= 0)
        head.truncate(lineEnd);
    const bool mayGrow = !isWhole && head.size() == std::min(rest().size(), longestHeader);
    const qsizetype open = head.indexOf('"');
    const qsizetype close = open < 0 ? -1 : head.indexOf('"', open + 1);
    qsizetype at = close + 1;
    const qsizetype digits = at + 1;
    if (close >= 0 && at < head.size() && head[at] == ',') {
        for (at = digits; at < head.size() && head[at] >= '0' && head[at] <= '9';)
            ++at;
    }
    if (close < 0 || at == head.size())
        return mayGrow ? std::nullopt : nextLine();
    if (at <= digits || head[at] != ',' || head.mid(digits, at - digits).toLongLong() > largestFile)
        return nextLine();
    const qsizetype size = head.mid(digits, at - digits).toLongLong();
    if (rest().size() < at + 1 + size) {
        m_awaitsImageBytes = true;
        return std::nullopt;
    }
    const QByteArray header = take(at + 1).chopped(1);
    return Command{.text = header, .data = take(size)};
}

std::optional<Command> CommandSplitter::nextLine() {
    const std::optional<qsizetype> end = findAny("\n\r", 0);
    if (!end)
        return std::nullopt;
    const QByteArray line = rest().first(*end).toByteArray().trimmed();
    if (const auto header = FirmwareHeader::parse(line)) {
        if (rest().size() < header->imageSize)
            return std::nullopt;
        return Command{.kind = Command::Kind::firmware, .text = line, .data = take(header->imageSize)};
    }
    take(*end);
    return Command{.text = line};
}

std::optional<qsizetype> CommandSplitter::findAny(QByteArrayView bytes, qsizetype from) {
    const QByteArrayView haystack = rest();
    const qsizetype begin = std::max(from, m_searched);
    qsizetype end = haystack.size();
    for (const char byte : bytes) {
        if (const void* found = std::memchr(haystack.data() + begin, byte, size_t(end - begin)))
            end = static_cast<const char*>(found) - haystack.data();
    }
    m_searched = end;
    return end < haystack.size() ? std::optional(end) : std::nullopt;
}

QByteArray CommandSplitter::take(qsizetype size) {
    m_searched = 0;
    return m_buffer.mid(std::exchange(m_start, m_start + size), size);
}

}
