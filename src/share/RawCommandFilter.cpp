#include "share/RawCommandFilter.h"

#include "link/CommandText.h"
#include "share/DeniedCommands.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace corvane {

namespace {

using Form = RawCommandFilter::DeniedCommand::Form;

constexpr QChar byteOrderMark(0xFEFF);
constexpr std::size_t longestCode = 3;

char upper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

/// The table, arranged for looking up each form.
struct Lookup {
    std::array<std::string_view, 256> controlNames; // By byte; empty for a byte that is no denied command.
    std::set<std::string_view, std::less<>> codes;
    QSet<QString> words;

    Lookup() {
        for (const RawCommandFilter::DeniedCommand& command : RawCommandFilter::deniedCommands()) {
            switch (command.form) {
            case Form::control: controlNames.at(static_cast<uchar>(command.spelling.front())) = command.name; break;
            case Form::code: codes.insert(command.spelling); break;
            case Form::word: words.insert(QString::fromLatin1(command.spelling)); break;
            }
        }
    }
};

const Lookup& lookup() {
    static const Lookup instance;
    return instance;
}

std::optional<QString> deniedControl(std::string_view text) {
    const auto& names = lookup().controlNames;
    const auto found = std::ranges::find_if(text, [&](char byte) { return !names[static_cast<uchar>(byte)].empty(); });
    if (found == text.end())
        return std::nullopt;
    return QString::fromLatin1(names[static_cast<uchar>(*found)]);
}

std::optional<QString> deniedCode(std::string_view text) {
    const auto& codes = lookup().codes;
    for (auto at = text.find_first_of("^~"); at != std::string_view::npos; at = text.find_first_of("^~", at + 1)) {
        std::array<char, longestCode> code{};
        const std::string_view here = text.substr(at, code.size());
        std::ranges::transform(here, code.begin(), upper);
        // The longest first: a code of two characters would otherwise stand for every one of three that begins so.
        for (std::size_t length = here.size(); length >= 2; --length) {
            if (const auto denied = codes.find(std::string_view(code.data(), length)); denied != codes.end())
                return QString::fromLatin1(*denied);
        }
    }
    return std::nullopt;
}

/// The printer needs no blank between a command and its argument: KILL"*", GETSETTING$("…") and LED1=0 are commands
/// too. It passes over a vertical tab or form feed before a command, as over a blank.
QStringView firstWord(QStringView line) {
    const auto endsWord = [](QChar c) { return c == byteOrderMark || QStringView(u" \t\v\f,\"(=@\0", 10).contains(c); };
    const auto start = std::ranges::find_if_not(line, endsWord);
    return {start, std::find_if(start, line.end(), endsWord)};
}

std::optional<QString> deniedWord(const QByteArray& bytes) {
    const QString text = QString::fromUtf8(bytes).replace(u'\r', u'\n');
    for (const QStringView line : QStringView(text).tokenize(u'\n', Qt::SkipEmptyParts)) {
        const QString word = firstWord(line).toString().toUpper();
        if (lookup().words.contains(word))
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
    for (const auto denied : {deniedControl, deniedCode}) {
        if (auto name = denied(viewOf(text)))
            return Refusal{.name = *name};
    }
    if (auto word = deniedWord(text))
        return Refusal{.name = *word};
    if (reading.unreadableImage)
        return Refusal{.kind = Refusal::Kind::image, .name = *reading.unreadableImage};
    if (reading.unfinishedImage)
        return Refusal{.kind = Refusal::Kind::unfinishedImage, .name = *reading.unfinishedImage};
    return std::nullopt;
}

}
