#include "ui/settings/model/SettingFormats.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <algorithm>

namespace corvane::SettingFormats {

namespace {

bool areBlank(const Value& first, const Value& second) {
    return trimmed(first).isEmpty() && trimmed(second).isEmpty();
}

}

Value valueOf(const AllConfig& config, const char* key) {
    return key && config.contains(key) ? Value(config.value(key)) : std::nullopt;
}

QString trimmed(const Value& value) {
    return value ? value->trimmed() : QString();
}

QString orElse(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

QString extractLeadingNumber(const Value& value) {
    const QString text = trimmed(value);
    const auto end = std::ranges::find_if_not(text, [](QChar c) { return c.isNumber() || c == u'.' || c == u'-'; });
    return text.left(end - text.begin());
}

QString directionWord(const Value& value) {
    return trimmed(value).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts).value(0);
}

std::optional<bool> parseOnOff(const Value& value) {
    const QString word = trimmed(value).toUpper();
    if (word == u"ON" || word == u"YES")
        return true;
    if (word == u"OFF" || word == u"NO")
        return false;
    return std::nullopt;
}

QString displayValue(const Value& value) {
    return orElse(trimmed(value), placeholder);
}

QString formatSpeed(const Value& value) {
    const QString number = extractLeadingNumber(value);
    return number.isEmpty() ? QString(placeholder) : number + " Inch / second";
}

QString formatDarkness(const Value& value) {
    const QString number = extractLeadingNumber(value);
    if (number.isEmpty())
        return value ? trimmed(value) : QString(placeholder);
    const auto level = parseInteger(number);
    return level && *level >= 0 && *level <= 15 ? compose("{} / 15", *level) : number;
}

QString formatDirection(const Value& value) {
    const QString word = directionWord(value);
    if (word == u"1")
        return "Up (1)";
    return word == u"0" ? "Down (0)" : orElse(word, placeholder);
}

QString prettyOnOff(const Value& value) {
    if (const auto isOn = parseOnOff(value))
        return *isOn ? "On" : "Off";
    return displayValue(value).toUpper();
}

QString formatSizeOffset(const Value& size, const Value& offset) {
    if (areBlank(size, offset))
        return placeholder;
    return compose("Size {} / Offset {}", displayValue(size), displayValue(offset));
}

QString formatPaperSize(const Value& width, const Value& height) {
    if (areBlank(width, height))
        return placeholder;
    return compose("{} × {} in", displayValue(width), displayValue(height));
}

QString formatPaper(const Value& inches, const Value& dots) {
    if (areBlank(inches, dots))
        return placeholder;
    if (trimmed(inches).isEmpty())
        return trimmed(dots) + " dots";
    if (trimmed(dots).isEmpty())
        return trimmed(inches) + " in";
    return compose("{} in ({} dots)", trimmed(inches), trimmed(dots));
}

QString formatReference(const Value& combined, const Value& x, const Value& y) {
    if (!trimmed(combined).isEmpty())
        return trimmed(combined);
    if (areBlank(x, y))
        return placeholder;
    return compose("{}, {}", orElse(trimmed(x), "0"), orElse(trimmed(y), "0"));
}

}
