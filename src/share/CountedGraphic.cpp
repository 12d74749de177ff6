#include "share/CountedGraphic.h"

#include <algorithm>

namespace corvane {

namespace {

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool isBase64(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '+' || c == '/' ||
           c == '=';
}

/// How many times a letter repeats the digit after it, or 0 for a character that is no repeat count.
std::size_t repeatCount(char c) {
    if (c >= 'G' && c <= 'Y')
        return static_cast<std::size_t>(c - 'G' + 1);
    if (c >= 'g' && c <= 'z')
        return 20 * static_cast<std::size_t>(c - 'g' + 1);
    return 0;
}

/// ":Z64:" or ":B64:", base 64, ":" and up to four digits of its check.
std::optional<std::size_t> endOfEncoded(std::string_view data) {
    constexpr std::size_t mark = 5;
    const std::size_t close = data.find(':', mark);
    if (close == std::string_view::npos)
        return std::nullopt;
    const std::string_view text = data.substr(mark, close - mark);
    if (!std::ranges::all_of(text, [](char c) { return isBase64(c) || isLineEnd(c); }))
        return std::nullopt;
    std::size_t at = close + 1;
    while (at < data.size() && at < close + 5 && isHexDigit(data[at]))
        ++at;
    return at;
}

}

std::optional<std::size_t> CountedGraphic::end(std::string_view data, std::size_t bytes, std::size_t bytesPerRow) {
    if (bytesPerRow == 0)
        return std::nullopt;
    if (data.starts_with(":Z64:") || data.starts_with(":B64:"))
        return endOfEncoded(data);
    // Counted in digits, half a byte each. The header's numbers have at most nine digits, so none of these overflows.
    const std::size_t wanted = 2 * bytes;
    const std::size_t row = 2 * bytesPerRow;
    std::size_t have = 0;
    std::size_t inRow = 0;
    std::size_t repeat = 0;
    for (std::size_t at = 0; at < data.size(); ++at) {
        const char c = data[at];
        std::size_t digits = 0;
        if (isLineEnd(c))
            continue;
        if (const std::size_t count = repeatCount(c)) {
            repeat += count;
            continue;
        }
        if (isHexDigit(c))
            digits = std::max<std::size_t>(repeat, 1);
        else if (c == ',' || c == '!' || c == ':')
            digits = row - inRow;
        else
            return std::nullopt;
        repeat = 0;
        have += digits;
        inRow = (inRow + digits) % row;
        if (have >= wanted)
            return at + 1;
    }
    return std::nullopt;
}

}
