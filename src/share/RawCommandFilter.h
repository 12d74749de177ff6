/// Screens raw TSPL or ZPL from another computer. It may print labels; it may not change the printer's settings, files
/// or firmware, use a tool that the owner's switches leave off, nor ask for a reply (see `deniedCommands`). Pure, and
/// linear in the size of the data.
///
/// Image bytes may hold anything, so they are skipped; but only where the printer itself would take them for an image:
/// after the exact header of a `BITMAP` that begins a TSPL line outside a ZPL label, or of a `^GFB` on a ZPL line.
/// Data whose image header the printer could read otherwise (a look-alike word, a sign or blank in a number, the header
/// of one language in the text of the other) is refused, as it could hide commands behind it. So is an image whose
/// bytes run past the end of the data: the printer reads one stream, and would take the next job's beginning for the
/// rest of the picture and that job's own image bytes for commands.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::RawCommandFilter {

struct Refusal {
    enum class Kind {
        command,        // A command of `deniedCommands`, by its name there.
        image,          // An image command, "BITMAP", "^GFB" or "^GFC", whose header could be read otherwise.
        unfinishedImage // An image command whose bytes run past the end: the printer would take the next job's.
    };

    Kind kind = Kind::command;
    QString name;

    bool operator==(const Refusal&) const = default;
};

/// The first forbidden command; failing that an image that cannot be read safely, or one that is not finished;
/// nothing when the data may be sent.
[[nodiscard]] std::optional<Refusal> check(const QByteArray& data);

}
