#include "link/CommandText.h"

#include "core/Text.h"

#include <QString>

#include <algorithm>
#include <optional>
#include <string_view>

namespace corvane {

namespace {

constexpr std::size_t longestGfbHeader = 48;

/// More than any data can hold, and small enough to be squared.
constexpr qint64 endless = qint64(1) << 31;

/// An image command: its header, and the bytes that follow it.
struct Image {
    std::size_t headerLength = 0;
    qint64 payloadLength = 0;
};

char upper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool beginsWith(std::string_view bytes, std::string_view upperCasePrefix) {
    return std::ranges::equal(bytes.substr(0, upperCasePrefix.size()), upperCasePrefix, {}, upper);
}

/// The bytes up to and including the comma of that number; empty when there are fewer.
std::string_view throughComma(std::string_view bytes, int count) {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (bytes[at] == ',' && --count == 0)
            return bytes.substr(0, at + 1);
    }
    return {};
}

/// One comma-separated field of a header as an integer, its magnitude limited to `endless`.
std::optional<qint64> numberIn(std::string_view header, int field) {
    const QString text = trimmedBlanks(QString::fromUtf8(QByteArrayView(header)).section(u',', field, field));
    const bool isNegative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).sliced(isNegative || text.startsWith(u'+') ? 1 : 0);
    if (digits.isEmpty())
        return std::nullopt;
    qint64 number = 0;
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        number = std::min(number * 10 + digit.digitValue(), endless);
    }
    return isNegative ? -number : number;
}

/// "BITMAP x,y,width,height,mode," at the start of a line.
std::optional<Image> bitmapAt(std::string_view bytes) {
    const std::string_view line = bytes.substr(0, bytes.find('\n'));
    const std::size_t blanks = std::min(line.find_first_not_of(" \t\r"), line.size());
    const std::string_view command = line.substr(blanks);
    if (!beginsWith(command, "BITMAP"))
        return std::nullopt;
    // To the printer a header that runs over a line end is no header, and its "image" would be commands.
    const std::string_view header = throughComma(command.substr(0, command.find('\r')), 5);
    const qint64 width = numberIn(header, 2).value_or(0);
    const qint64 height = numberIn(header, 3).value_or(0);
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return Image{blanks + header.size(), width * height};
}

/// "^GFB,bytes,fields,bytesPerRow,"
std::optional<Image> gfbAt(std::string_view bytes) {
    if (bytes.front() != '^' || !beginsWith(bytes, "^GFB"))
        return std::nullopt;
    const std::string_view header = throughComma(bytes.substr(0, longestGfbHeader), 4);
    const qint64 length = numberIn(header, 1).value_or(-1);
    if (length < 0)
        return std::nullopt;
    return Image{header.size(), length};
}

/// One line of TSPL, which may have blanks before its command.
bool isPrintCommand(std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    constexpr std::string_view print = "PRINT";
    // "PRINTER" is no such command, but "PRINT" with its numbers, or cut off after its name, is.
    return beginsWith(line, print) &&
           (line.size() == print.size() || upper(line[print.size()]) < 'A' || upper(line[print.size()]) > 'Z');
}

}

QByteArray CommandText::textOnly(const QByteArray& data) {
    QByteArray text;
    text.reserve(data.size());
    std::string_view rest(data.constData(), static_cast<std::size_t>(data.size()));
    const auto pass = [&](const Image& image) {
        text.append(QByteArrayView(rest.substr(0, image.headerLength)));
        rest.remove_prefix(std::min(image.headerLength + static_cast<std::size_t>(image.payloadLength), rest.size()));
    };

    bool isAtLineStart = true;
    while (!rest.empty()) {
        if (const auto bitmap = std::exchange(isAtLineStart, false) ? bitmapAt(rest) : std::nullopt) {
            pass(*bitmap);
            text.append('\n');
        } else if (const auto graphic = gfbAt(rest)) {
            pass(*graphic);
        } else {
            isAtLineStart = rest.front() == '\n';
            pass({.headerLength = 1});
        }
    }
    return text;
}

bool CommandText::holdsCompleteLabel(const QByteArray& data) {
    const QByteArray text = textOnly(data);
    if (text.toUpper().contains("^XZ"))
        return true;
    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    // A carriage return ends a TSPL command as a line feed does.
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t end = std::min(all.find_first_of("\r\n", start), all.size());
        if (isPrintCommand(all.substr(start, end - start)))
            return true;
        start = end + 1;
    }
    return false;
}

}
