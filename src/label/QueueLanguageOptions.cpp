/*
 * Translates languages and media modes to and from text, and keeps the darkness within what the
 * language allows. The name tables serve both directions, so what `toString` writes is what the
 * parsers accept.
 */
#include "label/QueueLanguageOptions.h"

#include "core/EnumNames.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr EnumName<PrinterLanguage> languageNames[] = {{PrinterLanguage::tspl, "tspl"}, {PrinterLanguage::zpl, "zpl"}};

// `QueueLanguageStore` writes these names to its file and rejects a file with a name it cannot
// parse, so renaming one makes stored files unreadable.
constexpr EnumName<MediaMode> mediaNames[] = {
    {MediaMode::gap, "gap"}, {MediaMode::blackMark, "blackMark"}, {MediaMode::continuous, "continuous"}};

// For display only; the parsers do not accept these.
constexpr EnumName<MediaMode> mediaTitles[] = {
    {MediaMode::gap, "Gap"}, {MediaMode::blackMark, "Black mark"}, {MediaMode::continuous, "Continuous"}};

}

QString toString(PrinterLanguage language) {
    return nameIn(languageNames, language);
}

QString toString(MediaMode mode) {
    return nameIn(mediaNames, mode);
}

std::optional<PrinterLanguage> parsePrinterLanguage(const QString& text) {
    return valueIn(languageNames, text);
}

std::optional<MediaMode> parseMediaMode(const QString& text) {
    return valueIn(mediaNames, text);
}

QString title(PrinterLanguage language) {
    return toString(language).toUpper();
}

QString title(MediaMode mode) {
    return nameIn(mediaTitles, mode);
}

QueueLanguageOptions::Range QueueLanguageOptions::darknessRange(PrinterLanguage language) {
    return {.lowest = 0, .highest = language == PrinterLanguage::tspl ? 15 : 30};
}

QueueLanguageOptions QueueLanguageOptions::clamped() const {
    QueueLanguageOptions result = *this;
    const Range range = darknessRange(language);
    // An unset darkness stays unset, rather than becoming a number that would override the
    // printer. For TSPL, 20 becomes 15; for ZPL it stays 20.
    if (darkness)
        result.darkness = std::clamp(*darkness, range.lowest, range.highest);
    return result;
}

}
