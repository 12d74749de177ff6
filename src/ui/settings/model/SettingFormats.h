/// The values of a configuration report as the user reads them. Pure; no unit is converted, and whatever cannot be
/// interpreted is shown as the printer wrote it.
#pragma once

#include "printer/AllConfig.h"

#include <optional>

namespace corvane::SettingFormats {

/// Nothing when the report has no such key, which is not always the same as an empty value.
using Value = std::optional<QString>;

inline constexpr char placeholder[] = "—";

/// `key` may be null.
[[nodiscard]] Value valueOf(const AllConfig& config, const char* key);

[[nodiscard]] QString trimmed(const Value& value);
[[nodiscard]] QString orElse(const QString& text, const QString& fallback);

/// "12" from "12 ips".
[[nodiscard]] QString extractLeadingNumber(const Value& value);

/// "1" from "1,0", whose second half is the mirror flag.
[[nodiscard]] QString directionWord(const Value& value);

/// Printers say ON and OFF or YES and NO, in any case.
[[nodiscard]] std::optional<bool> parseOnOff(const Value& value);

[[nodiscard]] QString displayValue(const Value& value);
[[nodiscard]] QString formatSpeed(const Value& value);
[[nodiscard]] QString formatDarkness(const Value& value);
[[nodiscard]] QString formatDirection(const Value& value);
[[nodiscard]] QString prettyOnOff(const Value& value);
[[nodiscard]] QString formatSizeOffset(const Value& size, const Value& offset);
[[nodiscard]] QString formatPaperSize(const Value& width, const Value& height);
[[nodiscard]] QString formatPaper(const Value& inches, const Value& dots);
[[nodiscard]] QString formatReference(const Value& combined, const Value& x, const Value& y);

}
