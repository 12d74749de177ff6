/// The commands of TSPL and ZPL that a label needs, in one table that drives the raw command filter and that
/// docs/protocols.md lists: everything else that raw data from another computer holds is refused. Constant; any thread.
///
/// A label may set up its own printing (size, gap or mark, media tracking, darkness, speed, direction, offsets, print
/// mode, code page), as every label program does and the next sets anew; it may draw text, lines, boxes, barcodes and
/// images, recall a stored graphic, sound the buzzer, feed and print.
#pragma once

#include <span>
#include <string_view>

namespace corvane::RawCommandFilter {

struct AllowedCommand {
    enum class Form {
        word,   // The first word of a TSPL command, in any case.
        code,   // A ZPL command: its prefix and two characters, in any case.
        family, // ZPL commands of a prefix and one character, followed by any letter or digit: "^A0", "^BC".
    };
    enum class Place {
        label,    // Only between ^XA and ^XZ.
        anywhere, // Also outside a label: TSPL's commands, ZPL's comments and the set-up that comes before a label.
    };

    Form form = Form::word;
    std::string_view spelling; // Upper case; a code with its prefix.
    Place place = Place::anywhere;
};

[[nodiscard]] std::span<const AllowedCommand> allowedCommands();

}
