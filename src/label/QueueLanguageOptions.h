/// The command language in which one engine queue's labels are sent, and the settings sent along with them.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace corvane {

enum class PrinterLanguage { tspl, zpl };
enum class MediaMode { gap, blackMark, continuous };

inline constexpr std::array allPrinterLanguages{PrinterLanguage::tspl, PrinterLanguage::zpl};
inline constexpr std::array allMediaModes{MediaMode::gap, MediaMode::blackMark, MediaMode::continuous};

/// As stored and logged: "tspl", "blackMark".
[[nodiscard]] QString toString(PrinterLanguage language);
[[nodiscard]] QString toString(MediaMode mode);
[[nodiscard]] std::optional<PrinterLanguage> parsePrinterLanguage(const QString& text);
[[nodiscard]] std::optional<MediaMode> parseMediaMode(const QString& text);

/// As shown: "TSPL", "Black mark".
[[nodiscard]] QString title(PrinterLanguage language);
[[nodiscard]] QString title(MediaMode mode);

/// An option that is unset leaves the printer's own setting alone.
struct QueueLanguageOptions {
    struct Range {
        int lowest = 0;
        int highest = 0;
    };

    PrinterLanguage language = PrinterLanguage::zpl;
    std::optional<int> darkness;
    std::optional<MediaMode> media;
    std::optional<bool> tearOff;

    /// The options of a queue that has none stored.
    [[nodiscard]] static QueueLanguageOptions zplDefault() { return {}; }
    [[nodiscard]] static Range darknessRange(PrinterLanguage language);

    /// With the darkness inside its language's range.
    [[nodiscard]] QueueLanguageOptions clamped() const;

    bool operator==(const QueueLanguageOptions&) const = default;
};

}
