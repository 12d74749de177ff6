#include "link/CommandText.h"

#include <QString>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace corvane {

namespace {

constexpr char bitmapWord[] = "BITMAP";
constexpr char gfbWord[] = "^GFB";
constexpr char gfcWord[] = "^GFC";
/// How far into an image command the printer looks for the end of its header.
constexpr std::size_t longestImageHeader = 48;
/// The most dots that a printer takes in an image, across or down. It reads the header of a larger `BITMAP` as a line
/// of text, and the image's bytes as commands.
constexpr qint64 mostImageDots = 32000;
/// What the printer passes over before a command: blanks, NULs and the "@" that hosts send after a restart.
constexpr std::string_view fillers(" \t@\0", 4);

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

bool beginsWithAnyCase(std::string_view bytes, std::string_view upperCasePrefix) {
    return std::ranges::equal(bytes.substr(0, upperCasePrefix.size()), upperCasePrefix, {}, upper);
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

/// Numbers as the printer reads them, each of plain digits and ended by a comma: "0,0,2,3,0,". Their values, their
/// magnitude limited to `endless`, and how many bytes they took; none for any other form.
template <std::size_t count>
std::optional<std::pair<std::array<qint64, count>, std::size_t>> plainNumbers(std::string_view bytes) {
    std::array<qint64, count> numbers{};
    std::size_t at = 0;
    for (qint64& number : numbers) {
        const std::size_t start = at;
        for (; at < bytes.size() && isDigit(bytes[at]); ++at)
            number = std::min(number * 10 + (bytes[at] - '0'), endless);
        if (at == start || at == bytes.size() || bytes[at] != ',')
            return std::nullopt;
        ++at;
    }
    return std::pair(numbers, at);
}

/// "BITMAP x,y,width,height,mode," within its first 48 bytes, with one blank after the word, which the printer reads
/// in any case; the width in bytes, the height in dots.
std::optional<Image> bitmapAt(std::string_view command) {
    constexpr std::string_view word = "BITMAP ";
    if (!beginsWithAnyCase(command, word))
        return std::nullopt;
    const auto fields = plainNumbers<5>(command.substr(0, longestImageHeader).substr(word.size()));
    if (!fields)
        return std::nullopt;
    const auto& [numbers, length] = *fields;
    const qint64 width = numbers[2];
    const qint64 height = numbers[3];
    if (width <= 0 || height <= 0 || 8 * width > mostImageDots || height > mostImageDots)
        return std::nullopt;
    return Image{word.size() + length, width * height};
}

/// "^GFB,bytes,fields,bytesPerRow," within its first 48 bytes, or the same of "^GFC", whose bytes are compressed; ZPL
/// reads its commands in either case.
std::optional<Image> binaryGraphicAt(std::string_view command, std::string_view name) {
    if (!beginsWithAnyCase(command, name) || command.size() <= name.size() || command[name.size()] != ',')
        return std::nullopt;
    const std::string_view word = command.substr(0, name.size() + 1);
    const auto fields = plainNumbers<3>(command.substr(0, longestImageHeader).substr(word.size()));
    if (!fields)
        return std::nullopt;
    return Image{word.size() + fields->second, fields->first[0]};
}

/// Whether a command begins with the word, also as a word that only becomes it in capitals ("bıtmap"), which a
/// printer that compares its words so could read as one.
bool looksLikeBitmap(std::string_view command) {
    if (beginsWithAnyCase(command, bitmapWord))
        return true;
    constexpr std::size_t enoughForSixLetters = 6 * 4;
    return !command.empty() && upper(command.front()) == 'B' &&
           QString::fromUtf8(QByteArrayView(command.substr(0, enoughForSixLetters))).toUpper().startsWith(bitmapWord);
}

/// ZPL commands that end where their name does, so that the printer reads a command right after them.
bool endsAtOnce(std::string_view bytes) {
    return bytes.starts_with('^') &&
           (beginsWithAnyCase(bytes, "^XA") || beginsWithAnyCase(bytes, "^XZ") || beginsWithAnyCase(bytes, "^FS"));
}

CommandText::Reading readCommands(std::string_view rest) {
    CommandText::Reading reading;
    reading.text.reserve(static_cast<qsizetype>(rest.size()));
    const auto pass = [&](const Image& image) {
        reading.text.append(QByteArrayView(rest.substr(0, image.headerLength)));
        rest.remove_prefix(std::min(image.headerLength + static_cast<std::size_t>(image.payloadLength), rest.size()));
    };
    const auto passImage = [&](const Image& image, const char* word) {
        if (image.headerLength + static_cast<std::size_t>(image.payloadLength) > rest.size())
            reading.unfinishedImage = word;
        pass(image);
    };
    const auto refuse = [&](const char* word) {
        if (!reading.unreadableImage)
            reading.unreadableImage = word;
    };

    bool isAtLineStart = true;
    bool isZplLine = false; // The line begins with a ZPL command, so the printer reads ZPL there.
    bool isInLabel = false; // Between ^XA and ^XZ, where a TSPL command is only text.
    bool hasBitmap = false;
    bool hasGraphic = false; // No job of either language holds images of both.
    while (!rest.empty()) {
        if (isAtLineStart) {
            isAtLineStart = false;
            const std::size_t blanks = std::min(rest.find_first_not_of(fillers), rest.size());
            const std::string_view command = rest.substr(blanks);
            isZplLine = !command.empty() && (command.front() == '^' || command.front() == '~');
            if (looksLikeBitmap(command)) {
                const auto bitmap = bitmapAt(command);
                if (bitmap && !isInLabel && !hasGraphic) {
                    hasBitmap = true;
                    passImage({.headerLength = blanks + bitmap->headerLength, .payloadLength = bitmap->payloadLength},
                              bitmapWord);
                    // The printer reads a command right after the image, as after a line end.
                    reading.text.append('\n');
                    isAtLineStart = true;
                    continue;
                }
                refuse(bitmapWord);
            }
        }
        if (rest.front() == '^' && beginsWithAnyCase(rest, gfcWord)) {
            // Compressed bytes are the printer's own form, so they are read as text here. But the printer counts them
            // as it does plain ones, and would take those that are missing from the next job.
            const auto graphic = binaryGraphicAt(rest, gfcWord);
            if (!graphic)
                refuse(gfcWord);
            else if (graphic->headerLength + static_cast<std::size_t>(graphic->payloadLength) > rest.size())
                reading.unfinishedImage = gfcWord;
        }
        if (rest.front() == '^' && beginsWithAnyCase(rest, gfbWord)) {
            const auto graphic = binaryGraphicAt(rest, gfbWord);
            if (graphic && isZplLine && !hasBitmap) {
                hasGraphic = true;
                passImage(*graphic, gfbWord);
                continue;
            }
            refuse(gfbWord);
        }
        if (rest.front() == '^' && rest.size() >= 3)
            isInLabel = beginsWithAnyCase(rest, "^XA") || (isInLabel && !beginsWithAnyCase(rest, "^XZ"));
        if (isZplLine && endsAtOnce(rest)) {
            // "^XZSET TEAR ON" is two commands to the printer; the line scan must see the second begin a line.
            pass({.headerLength = 3});
            reading.text.append('\n');
            isAtLineStart = true;
            continue;
        }
        // A carriage return ends a TSPL command as a line feed does.
        isAtLineStart = rest.front() == '\n' || rest.front() == '\r';
        pass({.headerLength = 1});
    }
    return reading;
}

/// One line of TSPL, which may have what the printer passes over before its command.
bool isPrintCommand(std::string_view line) {
    line.remove_prefix(std::min(line.find_first_not_of(fillers), line.size()));
    constexpr std::string_view print = "PRINT";
    // "PRINTER" is no such command, but "PRINT" with its numbers, or cut off after its name, is.
    return beginsWithAnyCase(line, print) &&
           (line.size() == print.size() || upper(line[print.size()]) < 'A' || upper(line[print.size()]) > 'Z');
}

}

CommandText::Reading CommandText::read(const QByteArray& data) {
    return readCommands({data.constData(), static_cast<std::size_t>(data.size())});
}

QByteArray CommandText::textOnly(const QByteArray& data) {
    return read(data).text;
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
