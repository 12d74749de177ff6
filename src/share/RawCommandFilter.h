/// Screens raw TSPL or ZPL from another computer. It may print labels; it may not change the printer's settings, files
/// or firmware, nor ask for a reply. Pure, and linear in the size of the data.
///
/// Image bytes may hold anything, so they are skipped; but only where the printer itself would take them for an image:
/// after the exact header of a `BITMAP` that begins a TSPL line outside a ZPL label, or of a `^GFB` on a ZPL line.
/// Data whose image header the printer could read otherwise (a look-alike word, a sign or blank in a number, the header
/// of one language in the text of the other) is refused, as it could hide commands behind it.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::RawCommandFilter {

struct Refusal {
    enum class Kind {
        command, // A command that changes settings or asks for a reply, as the denied lists spell it, or "ESC command".
        image    // An image command, "BITMAP" or "^GFB", whose header could be read otherwise.
    };

    Kind kind = Kind::command;
    QString name;

    bool operator==(const Refusal&) const = default;
};

/// The first forbidden command; failing that an image that cannot be read safely; nothing when the data may be sent.
[[nodiscard]] std::optional<Refusal> check(const QByteArray& data);

}
