/// What a colour means. Models choose a tone; `VelmoraTheme` turns it into a colour for the light or dark palette.
#pragma once

#include "core/PrinterRecords.h"

namespace corvane {

enum class Tone {
    text,
    secondary,
    onAccent, // Text on the header and on filled buttons.
    window,
    surface, // Cards, tiles and fields.
    separator,

    velmoraHeader,
    velmoraPrimary,
    velmoraSuccess,
    velmoraError,
    velmoraWarningText,
    velmoraDiagnosisBg,
    velmoraTableAlt,
    velmoraOnline,
    velmoraOffline,
    velmoraUnknown,

    blue,
    green,
    orange,
    red,
    yellow,
    gray,
};

[[nodiscard]] constexpr Tone toneOf(PrinterConnectionStatus status) {
    using enum PrinterConnectionStatus;
    return status == online ? Tone::velmoraOnline : status == offline ? Tone::velmoraOffline : Tone::velmoraUnknown;
}

[[nodiscard]] constexpr const char* symbolOf(PrinterConnectionStatus status) {
    return status == PrinterConnectionStatus::unknown ? "questionmark.circle.fill" : "circle.fill";
}

}
