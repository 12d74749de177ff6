/// The ZPL commands whose set-up a printer keeps across labels and connections until its power is cycled: print mode,
/// media, darkness, speed, where the label lies, which way up, reverse print, whether the image is cleared after a
/// label, the character set. One table, which the configuration report lists. Constant; used with the machine locked.
#pragma once

#include <QByteArray>
#include <QMap>

#include <span>

namespace corvane::sim {

struct ZplSetting {
    const char* code;    // With its prefix, as the command splitter names it.
    const char* label;   // In the configuration report.
    const char* factory; // What a printer has that nobody set up.
};

[[nodiscard]] std::span<const ZplSetting> zplSettings();

/// Keeps `value` as what `code` is set to, when it is one of `zplSettings`; a value that is the factory's is not kept
/// apart. An empty value changes nothing, as with the printer.
[[nodiscard]] bool keepZplSetting(QMap<QByteArray, QByteArray>& setup, const QByteArray& code, const QByteArray& value);

}
