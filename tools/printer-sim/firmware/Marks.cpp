/*
 * Draws marks as black and white dots and decodes the graphics data that they carry. draw() paints
 * the marks in order on white, so a later one can cover, invert or erase an earlier one.
 * decodeRows() turns every encoding but solid into packed rows, one bit a dot and exactly as many
 * as the area needs, or gives nothing. paint() takes that success for granted and throws without
 * it, so check a mark's data with decodeRows() before drawing it.
 */
#include "printer-sim/firmware/Marks.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <zlib.h>

namespace corvane::sim {

namespace {

constexpr uchar black = 0;
constexpr uchar white = 255;

/// CRC-16 with the polynomial 0x1021, starting from zero.
quint16 crc16(const QByteArray& text) {
    static constexpr auto table = [] {
        std::array<quint16, 256> entries{};
        for (unsigned byte = 0; byte < entries.size(); ++byte) {
            unsigned value = byte << 8;
            for (int bit = 0; bit < 8; ++bit)
                value = (value << 1) ^ ((value & 0x8000) ? 0x1021 : 0);
            // Bits shifted past the sixteenth are cut off here. For byte 1, 0x0100 becomes 0x8000
            // after seven shifts and 0x11021 after the eighth, which is kept as 0x1021.
            entries[byte] = quint16(value);
        }
        return entries;
    }();
    const quint16* const entries = table.data();
    quint16 crc = 0;
    for (const char byte : text)
        crc = quint16(crc << 8) ^ entries[(crc >> 8) ^ uchar(byte)];
    return crc;
}

std::optional<QByteArray> fromCheckedBase64(const QByteArray& field) {
    const QByteArrayList pieces = field.split(':'); // Nothing, the kind, the text, the CRC.
    if (pieces.size() != 4)
        return std::nullopt;
    QByteArray text = pieces[2];
    // Line breaks go before the CRC is taken, so wrapped data has the same CRC as unwrapped.
    text.replace('\r', "").replace('\n', "");
    // Compared as text with four digits: 0x2f must have been sent as 002f, in either case.
    const QByteArray crc = QByteArray::number(crc16(text), 16).rightJustified(4, '0');
    if (crc != pieces[3].trimmed().toLower())
        return std::nullopt;
    // Without this option Qt skips characters that are not Base64 and decodes the rest.
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return result ? std::optional(result.decoded) : std::nullopt;
}

std::optional<QByteArray> inflated(const QByteArray& stream, qsizetype size) {
    QByteArray rows(size, Qt::Uninitialized);
    // Goes in as the room in `rows` and comes back as the bytes written. A stream that holds more
    // fails; one that holds less gives a shorter result, which decodeRows() refuses.
    auto length = uLongf(size);
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &length, reinterpret_cast<const Bytef*>(stream.data()),
                   uLong(stream.size())) != Z_OK)
        return std::nullopt;
    return rows.left(qsizetype(length));
}

/// G to Y repeat the next digit 1 to 19 times, g to z 20 to 400 times; "," and "!" fill the row; ":" repeats a row.
std::optional<QByteArray> fromCompressedHex(const QByteArray& text, qsizetype bytesPerRow, qsizetype size) {
    const qsizetype rowDigits = 2 * bytesPerRow;
    QByteArray digits;
    digits.reserve(2 * size);
    // Counts add up until a digit uses them: "hK3" is 40 + 5, so 45 threes. A digit with no count
    // before it is written once.
    qsizetype repeat = 0;
    // With rows of 4 digits, a comma after "F" adds 000, and at the start of a row it adds a whole
    // row of zeros. A ":" counts only where a row has just been completed; elsewhere it makes the
    // data invalid.
    for (const char c : text) {
        if (std::isxdigit(uchar(c)))
            digits.append(std::max<qsizetype>(std::exchange(repeat, 0), 1), c);
        else if (c >= 'G' && c <= 'Y')
            repeat += c - 'F';
        else if (c >= 'g' && c <= 'z')
            repeat += 20 * (c - 'f');
        else if (c == ',' || c == '!')
            digits.append(rowDigits - digits.size() % rowDigits, c == ',' ? '0' : 'F');
        else if (c == ':' && !digits.isEmpty() && digits.size() % rowDigits == 0)
            digits.append(digits.right(rowDigits));
        else if (!std::isspace(uchar(c)))
            return std::nullopt;
        // Tested after each character, so data that is too long is given up early instead of being
        // expanded to its end.
        if (digits.size() > 2 * size)
            return std::nullopt;
    }
    return digits.size() == 2 * size ? std::optional(QByteArray::fromHex(digits)) : std::nullopt;
}

uchar inked(uchar dot, bool isSet, Mark::Ink ink) {
    // A dot that is not set lets what lies below show through, except with `replace`, which paints
    // the background white as well.
    if (!isSet)
        return ink == Mark::Ink::replace ? white : dot;
    if (ink == Mark::Ink::invert)
        return white - dot;
    return ink == Mark::Ink::erase ? white : black;
}

void paint(QImage& image, const Mark& mark) {
    const bool isSolid = mark.encoding == Mark::Encoding::solid;
    const QByteArray rows = isSolid ? QByteArray() : decodeRows(mark).value();
    // In whiteBits a 1 is a white dot. The XOR turns 0x0F into 0xF0, so that from here on a set
    // bit is ink in each encoding.
    const int flip = mark.encoding == Mark::Encoding::whiteBits ? 0xFF : 0;
    // Only the part on the image is painted. A mark that begins 5 dots left of it starts at bit 5
    // of each row, mask 0x04; one wholly outside gives an empty rectangle, and the loop does not
    // run.
    const QRect visible = mark.area & image.rect();
    const int first = visible.left() - mark.area.left();
    const int width = visible.width();
    for (int y = visible.top(); y <= visible.bottom(); ++y) {
        uchar* const dots = image.scanLine(y) + visible.left();
        const char* const row = isSolid ? nullptr : rows.data() + (y - mark.area.top()) * (mark.area.width() / 8);
        for (int x = 0; x < width; ++x) {
            const int bit = first + x;
            dots[x] = inked(dots[x], isSolid || ((row[bit / 8] ^ flip) & (0x80 >> (bit % 8))), mark.ink);
        }
    }
}

}

std::optional<QByteArray> decodeRows(const Mark& mark) {
    // paint() steps through the rows by the same width / 8, so a mark with data must be a multiple
    // of 8 dots wide.
    const qsizetype bytesPerRow = mark.area.width() / 8;
    const qsizetype size = bytesPerRow * mark.area.height();
    std::optional<QByteArray> rows;
    switch (mark.encoding) {
    case Mark::Encoding::solid: break;
    case Mark::Encoding::whiteBits:
    case Mark::Encoding::blackBits: rows = mark.data; break;
    case Mark::Encoding::hex: rows = fromCompressedHex(mark.data, bytesPerRow, size); break;
    case Mark::Encoding::base64: rows = fromCheckedBase64(mark.data); break;
    case Mark::Encoding::deflated:
        if (const auto stream = fromCheckedBase64(mark.data))
            rows = inflated(*stream, size);
        break;
    }
    // Too much data is refused as well as too little. A solid mark has no rows and also ends here
    // with nothing.
    return rows && rows->size() == size ? rows : std::nullopt;
}

void addFrame(std::vector<Mark>& marks, const QRect& box, int thickness, Mark::Ink ink) {
    // The sides would meet: in a box 10 dots high a thickness of 5 gives a solid box, while 4
    // leaves 2 dots inside.
    if (2 * thickness >= std::min(box.width(), box.height()))
        return marks.push_back({.area = box, .ink = ink});
    const int innerHeight = box.height() - 2 * thickness;
    // The upright sides fit between the level ones and share no dot with them; with `invert`, a
    // corner painted twice would turn back. The + 1 is there because QRect's bottom() and right()
    // are the last dot inside.
    for (const QRect& side : {QRect(box.left(), box.top(), box.width(), thickness),
                              QRect(box.left(), box.bottom() + 1 - thickness, box.width(), thickness),
                              QRect(box.left(), box.top() + thickness, thickness, innerHeight),
                              QRect(box.right() + 1 - thickness, box.top() + thickness, thickness, innerHeight)})
        marks.push_back({.area = side, .ink = ink});
}

QImage draw(const std::vector<Mark>& marks, QSize size) {
    QImage image(size, QImage::Format_Grayscale8);
    // A new QImage holds undefined dots, and marks may leave any of them untouched.
    image.fill(white);
    for (const Mark& mark : marks)
        paint(image, mark);
    return image;
}

}
