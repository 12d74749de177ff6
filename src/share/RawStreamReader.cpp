#include "share/RawStreamReader.h"

#include "share/CountedGraphic.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace corvane {

namespace {

using Refusal = RawCommandFilter::Refusal;
using Kind = Refusal::Kind;
using Command = RawStreamReader::Command;
using Language = Command::Language;

/// How far into an image command the printer looks for the end of its header; a longer one it reads as text.
constexpr std::size_t longestImageHeader = 48;
/// The most dots that a printer takes in an image, across or down.
constexpr std::size_t mostImageDots = 32000;
/// More digits than any count of bytes in 8 MiB needs, and few enough to multiply without overflow.
constexpr std::size_t longestNumber = 9;
/// The modes of `BITMAP`: overwrite, OR and XOR.
constexpr std::size_t mostBitmapMode = 2;
/// A quote inside a TSPL string, which goes on after it.
constexpr std::string_view escapedQuote = R"(\["])";

/// A set of bytes, looked up in one step.
struct Bytes {
    std::array<bool, 256> has{};

    constexpr explicit Bytes(std::string_view members) {
        for (const char byte : members)
            has.at(static_cast<uchar>(byte)) = true;
    }
    constexpr bool operator()(char byte) const { return has[static_cast<uchar>(byte)]; }
};

// What the printer passes over where a command begins.
constexpr Bytes filler(std::string_view(" \t\r\n\0@", 6));
// Where a ZPL command ends: at the next command, in any of the spellings of its prefix, or at an immediate command.
constexpr Bytes nextCommand("^~\x1b\x1e\x10");
constexpr Bytes nextCommandOrLine("^~\x1b\x1e\x10\n");
constexpr Bytes lineEnd("\r\n");
constexpr Bytes blankOrLineEnd(" \t\r\n");

char upper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool isWordByte(char byte) {
    return isDigit(byte) || (upper(byte) >= 'A' && upper(byte) <= 'Z') || byte == '$';
}

bool isTextByte(char byte) {
    return static_cast<uchar>(byte) >= 0x20 && byte != '\x7f';
}

bool equalsAnyCase(std::string_view bytes, std::string_view upperCase) {
    return bytes.size() == upperCase.size() && std::ranges::equal(bytes, upperCase, {}, upper);
}

QByteArrayView viewOf(std::string_view bytes) {
    return {bytes.data(), static_cast<qsizetype>(bytes.size())};
}

/// A name as a refusal shows it, no longer than a command's, with the bytes that are no text in hexadecimal.
QString nameOf(std::string_view bytes) {
    constexpr std::size_t longestName = 24;
    QString name;
    for (const char byte : bytes.substr(0, longestName))
        name += byte > ' ' && byte < '\x7f' ? QString(QChar(upper(byte)))
                                            : "0x" + QString::number(uint(uchar(byte)), 16).rightJustified(2, u'0');
    return name;
}

Refusal refusal(Kind kind, std::string_view name) {
    return {.kind = kind, .name = nameOf(name)};
}

/// Numbers as the printer reads them in an image header, each of plain digits and ended by a comma: "0,0,2,3,0,".
template <std::size_t count>
std::optional<std::pair<std::array<std::size_t, count>, std::size_t>> plainNumbers(std::string_view bytes) {
    std::array<std::size_t, count> numbers{};
    std::size_t at = 0;
    for (std::size_t& number : numbers) {
        const std::size_t start = at;
        for (; at < bytes.size() && isDigit(bytes[at]) && at - start < longestNumber; ++at)
            number = number * 10 + static_cast<std::size_t>(bytes[at] - '0');
        if (at == start || at == bytes.size() || bytes[at] != ',')
            return std::nullopt;
        ++at;
    }
    return std::pair(numbers, at);
}

class Reader {
public:
    Reader(std::string_view data, const RawStreamReader::Judge& judge) : m_data(data), m_judge(judge) {}

    std::optional<Refusal> read() {
        while (true) {
            while (m_at < m_data.size() && filler(m_data[m_at]))
                ++m_at;
            if (m_at == m_data.size())
                break;
            const Image after = std::exchange(m_after, Image::none);
            const char first = m_data[m_at];
            const bool isZpl = first == '^' || first == '~';
            // A ZPL image is followed by a ZPL command, and a TSPL one by a TSPL command.
            if ((after == Image::graphic && !isZpl) || (after == Image::bitmap && isZpl))
                return refusal(Kind::afterImage, after == Image::graphic ? "^GFB" : "BITMAP");
            std::optional<Refusal> refused;
            if (!isTextByte(first))
                refused = control(m_at);
            else if (isZpl)
                refused = zpl();
            else if (m_isInLabel)
                refused = inside(Language::tspl, wordAt(m_at), "^XA"); // A TSPL command inside the label.
            else
                refused = tspl();
            if (refused)
                return refused;
        }
        if (m_isInLabel)
            return refusal(Kind::unfinished, "^XA");
        return std::nullopt;
    }

private:
    enum class Image { none, bitmap, graphic };

    std::optional<Refusal> judge(Language language, std::string_view name) const {
        return m_judge({.language = language, .name = viewOf(name), .isInLabel = m_isInLabel});
    }

    std::optional<Refusal> whole(Language language, std::string_view name, std::string_view parameters) const {
        return m_judge({.language = language,
                        .name = viewOf(name),
                        .isInLabel = m_isInLabel,
                        .isWhole = true,
                        .parameters = viewOf(parameters)});
    }

    std::optional<Refusal> control(std::size_t at) const {
        if (auto refused = judge(Language::control, m_data.substr(at, 1)))
            return refused;
        return refusal(Kind::unknown, m_data.substr(at, 1));
    }

    /// A code or control character inside a command: the printer may read it either way.
    std::optional<Refusal> inside(Language language, std::string_view name, std::string_view command) const {
        if (auto refused = judge(language, name); refused && refused->kind == Kind::denied)
            return refused;
        return refusal(language == Language::control ? Kind::unknown : Kind::mixed,
                       language == Language::control ? name : command);
    }

    /// Where the first byte of `ends` stands from `from` on; the end of the data when none does.
    std::size_t find(const Bytes& ends, std::size_t from) const {
        const auto found = std::find_if(m_data.begin() + static_cast<std::ptrdiff_t>(from), m_data.end(), ends);
        return static_cast<std::size_t>(found - m_data.begin());
    }

    /// The first word of a TSPL command: letters, digits and "$"; the printer's word may be longer.
    std::string_view wordAt(std::size_t start) const {
        const auto end =
            std::find_if_not(m_data.begin() + static_cast<std::ptrdiff_t>(start), m_data.end(), isWordByte);
        return m_data.substr(start, static_cast<std::size_t>(end - m_data.begin()) - start);
    }

    std::optional<Refusal> tspl() {
        const std::size_t start = m_at;
        const std::string_view word = wordAt(start);
        const std::size_t wordEnd = start + word.size();
        if (word.empty())
            return refusal(Kind::unknown, m_data.substr(start, 1));
        if (auto refused = judge(Language::tspl, word))
            return refused;
        if (equalsAnyCase(word, "BITMAP"))
            return bitmap();
        const std::size_t end = find(lineEnd, wordEnd);
        if (wordEnd < end && m_data[wordEnd] != ' ')
            return refusal(Kind::unknown, m_data.substr(start, word.size() + 1)); // With what ends it.
        if (end == m_data.size())
            return refusal(Kind::unfinished, word);
        // A comment's quotes are no strings: the printer reads none of its line.
        const bool hasStrings = !equalsAnyCase(word, "REM");
        bool isInString = false;
        for (std::size_t at = wordEnd; at < end; ++at) {
            const char byte = m_data[at];
            if (!isTextByte(byte) && byte != '\t')
                return inside(Language::control, m_data.substr(at, 1), word);
            if (isInString && byte == '\\' && m_data.substr(at, end - at).starts_with(escapedQuote)) {
                at += escapedQuote.size() - 1;
                continue;
            }
            if (byte == '"' && hasStrings)
                isInString = !isInString;
            // A ZPL command, or a TSPL query, that a printer could read in the middle of the line. Inside a string
            // the printer prints it, as a label's "~Apple" or "5^Ab". Only a "~" that reaches past the label is
            // refused there, a query among them: a printer that reads those on sight, as they come, would act on it.
            const char next = at + 1 < end ? upper(m_data[at + 1]) : 0;
            if ((byte == '^' || byte == '~') && ((next >= 'A' && next <= 'Z') || next == '!')) {
                const std::string_view code = m_data.substr(at, std::min<std::size_t>(3, end - at));
                if (!isInString)
                    return inside(Language::zpl, code, word);
                if (auto refused = byte == '~' ? judge(Language::zpl, code) : std::nullopt;
                    refused && refused->kind == Kind::denied)
                    return refused;
            }
        }
        m_at = end;
        return whole(Language::tspl, word, m_data.substr(wordEnd, end - wordEnd));
    }

    /// "BITMAP x,y,width,height,mode," and width × height bytes; the width in bytes, the height in dots.
    std::optional<Refusal> bitmap() {
        constexpr std::string_view word = "BITMAP ";
        const auto fields = headerAfter<5>(word);
        if (!fields)
            return refusal(Kind::image, "BITMAP");
        const auto& [numbers, length] = *fields;
        const std::size_t width = numbers[2];
        const std::size_t height = numbers[3];
        if (width == 0 || height == 0 || 8 * width > mostImageDots || height > mostImageDots ||
            numbers[4] > mostBitmapMode)
            return refusal(Kind::image, "BITMAP");
        return skipImage(word.size() + length, width * height, "BITMAP", Image::bitmap);
    }

    /// The numbers of an image header here, which begins with `word` in any case, as far as the printer looks for them.
    template <std::size_t count>
    std::optional<std::pair<std::array<std::size_t, count>, std::size_t>> headerAfter(std::string_view word) const {
        const std::string_view rest = m_data.substr(m_at);
        return rest.size() > word.size() && rest[word.size() - 1] == word.back()
                   ? plainNumbers<count>(rest.substr(0, longestImageHeader).substr(word.size()))
                   : std::nullopt;
    }

    std::optional<Refusal> skipImage(std::size_t header, std::size_t bytes, std::string_view name, Image image) {
        if (m_data.size() - m_at < header + bytes)
            return refusal(Kind::unfinished, name);
        m_at += header + bytes;
        m_after = image;
        return std::nullopt;
    }

    std::optional<Refusal> zpl() {
        const std::size_t start = m_at;
        if (m_data.size() - start < 3)
            return refusal(Kind::unfinished, m_data.substr(start));
        const std::string_view name = m_data.substr(start, 3);
        if (auto refused = judge(Language::zpl, name))
            return refused;
        // Only inside a label is ^GF an image; elsewhere the printer reads it as text up to the next command, and
        // what its count would cover as commands.
        const bool isGraphic = equalsAnyCase(name, "^GF") && m_isInLabel;
        if (isGraphic && start + 3 < m_data.size() && upper(m_data[start + 3]) == 'B')
            return binaryGraphic();
        if (equalsAnyCase(name, "^XA") || equalsAnyCase(name, "^XZ") || equalsAnyCase(name, "^FS")) {
            auto refused = whole(Language::zpl, name, {}); // Judged inside the label that it ends or goes on with.
            m_isInLabel = upper(name[2]) == 'A' || (m_isInLabel && upper(name[2]) == 'S');
            m_at += name.size();
            return refused;
        }
        const bool isText = equalsAnyCase(name, "^FD") || equalsAnyCase(name, "^FX") || equalsAnyCase(name, "^GF");
        const std::size_t end = find(isGraphic || isText ? nextCommand : nextCommandOrLine, start + name.size());
        if (end == m_data.size())
            return refusal(Kind::unfinished, name);
        const std::string_view parameters = m_data.substr(start + name.size(), end - start - name.size());
        m_at = end;
        if (isGraphic)
            return asciiGraphic(parameters);
        if (isText)
            return fieldText(parameters, name);
        if (auto refused = plainParameters(parameters, name))
            return refused;
        return whole(Language::zpl, name, parameters);
    }

    /// Field data and comments, which may hold any text; a line of their own would be read as TSPL by a printer that
    /// ends them there.
    std::optional<Refusal> fieldText(std::string_view parameters, std::string_view name) const {
        for (std::size_t at = 0; at < parameters.size(); ++at) {
            const char byte = parameters[at];
            if (byte == '\r' || byte == '\n') {
                const std::size_t text =
                    std::find_if_not(parameters.begin() + at, parameters.end(), blankOrLineEnd) - parameters.begin();
                if (text < parameters.size())
                    return refusal(Kind::mixed, name);
                break;
            }
            if (!isTextByte(byte) && byte != '\t')
                return inside(Language::control, parameters.substr(at, 1), name);
        }
        return std::nullopt;
    }

    /// Numbers, letters and signs; a carriage return only at the end, where it ends no command.
    std::optional<Refusal> plainParameters(std::string_view parameters, std::string_view name) const {
        for (std::size_t at = 0; at < parameters.size(); ++at) {
            const char byte = parameters[at];
            if (byte == '\r' && parameters.find_first_not_of('\r', at) == std::string_view::npos)
                break;
            if (byte == '\r')
                return refusal(Kind::mixed, name);
            if ((!isTextByte(byte) && byte != '\t') || static_cast<uchar>(byte) > 0x7f)
                return inside(Language::control, parameters.substr(at, 1), name);
        }
        return std::nullopt;
    }

    /// "^GFA,bytes,total,bytesPerRow,data" in text up to the next command, whose data fills `bytes` and is followed by
    /// nothing but line ends; "^GFC" the same with exactly `bytes` compressed bytes. A printer that counts them reads
    /// what follows as commands, and takes what follows for what is missing.
    std::optional<Refusal> asciiGraphic(std::string_view parameters) const {
        const char form = parameters.empty() ? 0 : upper(parameters.front());
        const auto fields =
            parameters.size() > 1 && parameters[1] == ',' ? plainNumbers<3>(parameters.substr(2)) : std::nullopt;
        const std::string_view name = form == 'A' ? "^GFA" : form == 'C' ? "^GFC" : "^GF";
        if (!fields || name == "^GF" || fields->first[0] == 0)
            return refusal(Kind::image, name);
        std::string_view data = parameters.substr(2 + fields->second);
        if (form == 'A') {
            const auto end = CountedGraphic::end(data, fields->first[0], fields->first[2]);
            return end && std::all_of(data.begin() + static_cast<std::ptrdiff_t>(*end), data.end(), lineEnd)
                       ? std::nullopt
                       : std::optional(refusal(Kind::image, name));
        }
        while (!data.empty() && lineEnd(data.back()))
            data.remove_suffix(1);
        return data.size() == fields->first[0] ? std::nullopt : std::optional(refusal(Kind::image, name));
    }

    /// "^GFB,bytes,total,bytesPerRow," and that many bytes, whatever they hold.
    std::optional<Refusal> binaryGraphic() {
        constexpr std::string_view word = "^GFB,";
        const auto fields = headerAfter<3>(word);
        if (!fields || fields->first[0] == 0)
            return refusal(Kind::image, "^GFB");
        return skipImage(word.size() + fields->second, fields->first[0], "^GFB", Image::graphic);
    }

    std::string_view m_data;
    const RawStreamReader::Judge& m_judge;
    std::size_t m_at = 0;
    bool m_isInLabel = false;
    Image m_after = Image::none;
};

}

std::optional<RawCommandFilter::Refusal> RawStreamReader::read(QByteArrayView data, const Judge& judge) {
    return Reader({data.data(), static_cast<std::size_t>(data.size())}, judge).read();
}

}
