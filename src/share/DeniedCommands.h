/// The commands of TSPL and ZPL that raw data from another computer may not hold, in one table that drives the raw
/// command filter and that docs/protocols.md lists. Constant; any thread.
///
/// Denied is what reaches past the label at hand: a setting beyond the label's own set-up, a file stored, run or
/// deleted, a reply, and what one of the owner's own switches for the relay leaves off (calibration, the configuration
/// page, the identify lights, a restart). A label may still set up its own printing (size, gap or mark, media tracking,
/// darkness, speed, direction, offsets, print mode, code page), as every label program does and the next sets anew.
#pragma once

#include <span>
#include <string_view>

namespace corvane::RawCommandFilter {

struct DeniedCommand {
    enum class Form {
        control, // A control character that the printer reads as a command wherever it stands.
        code,    // A prefix and one or two characters, anywhere, in any case: ZPL's "^JU", TSPL's "~!" queries.
        word,    // The first word of a TSPL command, in any case.
    };

    Form form = Form::word;
    std::string_view spelling; // Upper case; a code with its prefix.
    std::string_view name;     // For a control character: how a refusal names it. Otherwise the spelling.
};

[[nodiscard]] std::span<const DeniedCommand> deniedCommands();

}
