#include "share/RawCommandFilter.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvane {

namespace {

constexpr std::array tsplDenied{
    "INITIALPRINTER", "SET",   "KILL", "DOWNLOAD", "RUN", "MOVE",      "FILES",    "OUT",    "ALLCONFIG",
    "GETSETTING$",    "INPUT", "WIFI", "NET",      "BT",  "BLUETOOTH", "ETHERNET", "UPDATE", "FIRMWARE"};

constexpr std::array zplDenied{"^JU", "~JR", "^JZ", "~JN", "^ND", "^NS", "^NC", "^NP", "^NN", "^NB", "^NT",
                               "^NW", "^WI", "^WX", "^WA", "^WE", "^WL", "^WP", "^WR", "^WS", "~WR", "^KC",
                               "^KN", "^KP", "^KL", "^KD", "^ID", "^DF", "~DY", "~DB", "~DE", "~DS", "~DT",
                               "~DU", "^CC", "~CC", "^CD", "~CD", "^CT", "~CT", "~HS", "~HI", "~HM", "~HQ",
                               "^HH", "^HW", "^HZ", "~HD", "~HB", "^SE", "^SZ", "^SC", "^SL"};

constexpr char bitmapWord[] = "BITMAP";
constexpr char gfbWord[] = "^GFB";
constexpr std::size_t longestGfbHeader = 48;
constexpr QChar byteOrderMark(0xFEFF);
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

/// "BITMAP x,y,width,height,mode," with one blank after the word, which the printer reads in any case.
std::optional<Image> bitmapAt(std::string_view command) {
    constexpr std::string_view word = "BITMAP ";
    if (!beginsWithAnyCase(command, word))
        return std::nullopt;
    const auto fields = plainNumbers<5>(command.substr(word.size()));
    if (!fields)
        return std::nullopt;
    const auto& [numbers, length] = *fields;
    const qint64 width = numbers[2];
    const qint64 height = numbers[3];
    if (width <= 0 || height <= 0)
        return std::nullopt;
    return Image{word.size() + length, width * height};
}

/// "^GFB,bytes,fields,bytesPerRow," within its first 48 bytes; ZPL reads its commands in either case.
std::optional<Image> gfbAt(std::string_view command) {
    constexpr std::string_view word = "^GFB,";
    if (!beginsWithAnyCase(command, word))
        return std::nullopt;
    const auto fields = plainNumbers<3>(command.substr(0, longestGfbHeader).substr(word.size()));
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

/// One pass over the data as the printer reads it, taking the image bytes out.
struct Reading {
    QByteArray text;
    std::optional<QString> unreadableImage;
};

Reading read(std::string_view rest) {
    Reading reading;
    reading.text.reserve(static_cast<qsizetype>(rest.size()));
    const auto pass = [&](const Image& image) {
        reading.text.append(QByteArrayView(rest.substr(0, image.headerLength)));
        rest.remove_prefix(std::min(image.headerLength + static_cast<std::size_t>(image.payloadLength), rest.size()));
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
                    pass({.headerLength = blanks + bitmap->headerLength, .payloadLength = bitmap->payloadLength});
                    // The printer reads a command right after the image, as after a line end.
                    reading.text.append('\n');
                    isAtLineStart = true;
                    continue;
                }
                refuse(bitmapWord);
            }
        }
        if (rest.front() == '^' && beginsWithAnyCase(rest, gfbWord)) {
            const auto graphic = gfbAt(rest);
            if (graphic && isZplLine && !hasBitmap) {
                hasGraphic = true;
                pass(*graphic);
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

std::optional<QString> deniedZplCode(std::string_view text) {
    for (auto at = text.find_first_of("^~"); at != std::string_view::npos; at = text.find_first_of("^~", at + 1)) {
        std::array<char, 3> code{};
        std::ranges::transform(text.substr(at, code.size()), code.begin(), upper);
        const auto denied = std::ranges::find(zplDenied, std::string_view(code.data(), code.size()));
        if (denied != zplDenied.end())
            return *denied;
    }
    return std::nullopt;
}

/// The printer needs no blank between a command and its argument: KILL"*" and GETSETTING$("…") are commands too.
QStringView firstWord(QStringView line) {
    const auto endsWord = [](QChar c) { return c == byteOrderMark || QStringView(u" \t,\"(@\0", 7).contains(c); };
    const auto start = std::ranges::find_if_not(line, endsWord);
    return {start, std::find_if(start, line.end(), endsWord)};
}

std::optional<QString> deniedTsplWord(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes).replace(u'\r', u'\n');
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        const QString word = firstWord(line).toString().toUpper();
        if (std::ranges::any_of(tsplDenied, [&](const char* denied) { return word == QLatin1StringView(denied); }))
            return word;
    }
    return std::nullopt;
}

std::string_view viewOf(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

}

std::optional<RawCommandFilter::Refusal> RawCommandFilter::check(const QByteArray& data) {
    const Reading reading = read(viewOf(data));
    const QByteArray& text = reading.text;
    if (text.contains('\x1B'))
        return Refusal{.name = "ESC command"};
    if (auto code = deniedZplCode(viewOf(text)))
        return Refusal{.name = *code};
    if (auto word = deniedTsplWord(text))
        return Refusal{.name = *word};
    if (reading.unreadableImage)
        return Refusal{.kind = Refusal::Kind::image, .name = *reading.unreadableImage};
    return std::nullopt;
}

QByteArray RawCommandFilter::textOnly(const QByteArray& data) {
    return read(viewOf(data)).text;
}

}
