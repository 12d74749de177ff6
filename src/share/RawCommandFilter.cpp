#include "share/RawCommandFilter.h"

#include "link/CommandText.h"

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

constexpr QChar byteOrderMark(0xFEFF);

char upper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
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
    const CommandText::Reading reading = CommandText::read(data);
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

}
