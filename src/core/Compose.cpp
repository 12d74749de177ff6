/*
 * Joins the pattern's pieces and the values from left to right; a value is not searched again, so
 * "{}" inside it stays as it is.
 */
#include "core/Compose.h"

namespace corvane {

QString detail::compose(std::string_view pattern, std::initializer_list<QString> values) {
    const auto decode = [](std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); };
    QString result;
    for (const QString& value : values) {
        const auto place = pattern.find("{}");
        result += decode(pattern.substr(0, place)) + value;
        pattern.remove_prefix(place + 2);
    }
    return result + decode(pattern);
}

}
