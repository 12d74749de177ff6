/// Follows a stream of TSPL and ZPL command by command as the printer reads it, after the parser reset that the relay
/// sends first: where each command begins and ends, which bytes are an image's, what the printer reads after an
/// image's last byte, and whether it is inside a ZPL label. It hands each command to a judge and refuses, itself,
/// whatever the printer could read in more than one way. Pure; any thread.
///
/// How the printer reads: at the start of a command it passes over blanks, line ends, NULs and "@". A "^" or "~" begins
/// a ZPL command of three characters; `^XA`, `^XZ` and `^FS` end with their name, `^FD`, `^FX` and `^GF` at the next
/// command, and every other one at the next command or line feed (a carriage return alone ends none). ESC begins an
/// immediate command. Anything else is a TSPL command, which ends at a carriage return or a line feed, and whose
/// strings in quotes are text that it prints. `BITMAP` and `^GFB` carry a count of image bytes after their header, and
/// the printer reads a command right after the last.
#pragma once

#include "share/RawCommandFilter.h"

#include <QByteArrayView>

#include <functional>
#include <optional>

namespace corvane::RawStreamReader {

struct Command {
    enum class Language { tspl, zpl, control };

    Language language = Language::tspl;
    QByteArrayView name;    // TSPL: the first word; ZPL: its prefix and two characters; a control character. As sent.
    bool isInLabel = false; // Between `^XA` and `^XZ`.
    /// Once a TSPL line or a ZPL command with plain parameters has been read to its end, it is judged again, whole:
    /// with what follows its name up to its end (a TSPL line's blank after the word included, no line end).
    bool isWhole = false;
    QByteArrayView parameters;
};

/// Refuses a command, or lets it go. A refusal of a code or control character that stands inside another command
/// counts only when it is `denied`: there the printer may read it as a command or as text. A command is judged by its
/// name first, and then, where it has one, by its whole.
using Judge = std::function<std::optional<RawCommandFilter::Refusal>(const Command&)>;

[[nodiscard]] std::optional<RawCommandFilter::Refusal> read(QByteArrayView data, const Judge& judge);

}
