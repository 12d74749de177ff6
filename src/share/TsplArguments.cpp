#include "share/TsplArguments.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

namespace corvane {

namespace {

// An escaped quote inside a string: the printer reads it as a quote and goes on with the string.
constexpr std::string_view escapedQuote = R"(\["])";
// Words for which a name is the literal: a code page is named, as in "UTF-8" or "8859-1".
constexpr std::string_view namedArgument = "CODEPAGE";
// The arguments of a comment are no arguments.
constexpr std::string_view comment = "REM";
// More digits than any count that matters, and few enough to multiply without overflow.
constexpr std::size_t longestCount = 9;

bool isDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool isLetter(char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool equalsAnyCase(std::string_view text, std::string_view lowerCase) {
    return std::ranges::equal(text, lowerCase, [](char byte, char lower) { return (byte | 0x20) == lower; });
}

/// Whether `each` holds for every argument between the commas that stand outside strings; false when a string does not
/// end on its line. One pass, and nothing kept.
template <typename Test>
bool allArguments(std::string_view parameters, const Test& each) {
    std::size_t start = 0;
    bool isInString = false;
    for (std::size_t at = 0; at < parameters.size(); ++at) {
        if (isInString && parameters[at] == '\\' && parameters.substr(at).starts_with(escapedQuote)) {
            at += escapedQuote.size() - 1;
        } else if (parameters[at] == '"') {
            isInString = !isInString;
        } else if (parameters[at] == ',' && !isInString) {
            if (!each(trimmed(parameters.substr(start, at - start))))
                return false;
            start = at + 1;
        }
    }
    return !isInString && each(trimmed(parameters.substr(start)));
}

/// "12", "-3", "+0.5", ".25", each with " mm" or " dot" after it, or none.
bool isNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const auto digitsEnd = std::ranges::find_if_not(text, [](char byte) { return isDigit(byte) || byte == '.'; });
    const std::string_view number = text.substr(0, static_cast<std::size_t>(digitsEnd - text.begin()));
    if (std::ranges::count(number, '.') > 1 || std::ranges::none_of(number, isDigit))
        return false;
    const std::string_view unit = trimmed(text.substr(number.size()));
    return unit.empty() || equalsAnyCase(unit, "mm") || equalsAnyCase(unit, "dot");
}

/// A string in quotes and nothing after it: `"A"+"B"` and `"A";X$` are expressions.
bool isString(std::string_view text) {
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return false;
    const std::string_view inside = text.substr(1, text.size() - 2);
    for (std::size_t at = 0; at < inside.size(); ++at) {
        if (inside[at] == '\\' && inside.substr(at).starts_with(escapedQuote))
            at += escapedQuote.size() - 1;
        else if (inside[at] == '"')
            return false;
    }
    return true;
}

/// A letter and digits, as the two-dimensional codes take their options: "L", "M2", "S7", "x18". No name that the
/// printer knows is so short.
bool isOption(std::string_view text) {
    return !text.empty() && isLetter(text.front()) && std::ranges::all_of(text.substr(1), isDigit);
}

bool isName(std::string_view text) {
    return !text.empty() &&
           std::ranges::all_of(text, [](char byte) { return isLetter(byte) || isDigit(byte) || byte == '-'; });
}

std::optional<long long> count(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || !std::ranges::all_of(text, isDigit))
        return std::nullopt;
    const std::size_t significant = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - significant > longestCount)
        return TsplArguments::tooMany;
    long long value = 0;
    for (const char digit : text)
        value = value * 10 + (digit - '0');
    return value;
}

}

std::optional<std::string_view> TsplArguments::argument(std::string_view parameters, std::size_t index) {
    std::optional<std::string_view> found;
    std::size_t at = 0;
    std::ignore = allArguments(parameters, [&](std::string_view each) {
        if (at++ == index)
            found = each;
        return !found;
    });
    return found;
}

std::optional<double> TsplArguments::lengthInDots(std::string_view argument, Unit plainUnit, double dotsPerInch) {
    if (!isNumber(argument))
        return std::nullopt;
    const std::string_view sign = argument.substr(0, argument.find_first_not_of("+-"));
    argument.remove_prefix(sign.size());
    const std::size_t numberEnd = std::min(argument.find_first_not_of("0123456789."), argument.size());
    const std::string_view unit = trimmed(argument.substr(numberEnd));
    // Digits before the point, which tell a length too large to matter before it is read.
    const std::string_view number = argument.substr(0, numberEnd);
    if (std::min(number.find('.'), number.size()) > longestCount)
        return static_cast<double>(tooMany);
    const double value = std::strtod(std::string(number).c_str(), nullptr);
    const double dots = unit.empty()                ? (plainUnit == Unit::inch ? value * dotsPerInch : value)
                        : equalsAnyCase(unit, "mm") ? value / 25.4 * dotsPerInch
                                                    : value;
    return std::min(dots, static_cast<double>(tooMany));
}

bool TsplArguments::arePlain(std::string_view word, std::string_view parameters) {
    if (word == comment)
        return true;
    if (trimmed(parameters).empty())
        return true;
    if (word == "PRINT")
        return printedBy(parameters).has_value();
    return allArguments(parameters, [&](std::string_view argument) {
        return isNumber(argument) || isString(argument) || isOption(argument) ||
               (word == namedArgument && isName(argument));
    });
}

std::optional<long long> TsplArguments::printedBy(std::string_view parameters) {
    long long labels = 1;
    int counts = 0;
    const bool arePlainCounts = allArguments(parameters, [&](std::string_view argument) {
        const auto value = count(argument);
        if (!value || *value < 1 || ++counts > 2)
            return false;
        labels = std::min(labels * *value, tooMany);
        return true;
    });
    return arePlainCounts ? std::optional(labels) : std::nullopt;
}

}
