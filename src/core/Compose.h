/// Builds a text from a pattern in which each "{}" stands for the next value.
///
/// Used in place of `QString::arg`, whose chained calls substitute into values that hold "%1", as names from
/// printers and peers may. The number of values is checked at compile time.
#pragma once

#include <QString>

#include <concepts>
#include <initializer_list>
#include <string_view>
#include <type_traits>

namespace corvane {

namespace detail {

template <std::size_t valueCount>
struct Pattern {
    consteval Pattern(const char* literal) : text(literal) {
        std::size_t places = 0;
        for (auto at = text.find("{}"); at != std::string_view::npos; at = text.find("{}", at + 2))
            ++places;
        if (places != valueCount)
            throw "the pattern does not have one {} for each value";
    }

    std::string_view text;
};

// No overload takes a floating-point number or bytes: the caller chooses the decimals or the decoding.
inline QString asText(const QString& text) {
    return text;
}
inline QString asText(const char* text) {
    return QString::fromUtf8(text);
}
QString asText(const QByteArray&) = delete;

template <std::integral Number>
QString asText(Number number) {
    static_assert(!std::same_as<Number, char>, "pass a text or a number");
    if constexpr (std::same_as<Number, bool>)
        return number ? "true" : "false";
    else
        return QString::number(number);
}

QString compose(std::string_view pattern, std::initializer_list<QString> values);

}

template <typename... Values>
[[nodiscard]] QString compose(detail::Pattern<sizeof...(Values)> pattern, const Values&... values) {
    return detail::compose(pattern.text, {detail::asText(values)...});
}

}
