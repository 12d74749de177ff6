/// Screens raw TSPL or ZPL from another computer. It may print labels; it may not change the printer's settings, files
/// or firmware, use a tool that the owner's switches leave off, nor ask for a reply. Pure, and one linear pass over the
/// data.
///
/// It follows the stream command by command as the printer reads it (`RawStreamReader`) and lets each command go only
/// when it is one that a label needs, where a label needs it (`allowedCommands`). What is not known to be part of a
/// label is refused, and so is whatever the printer could read in two ways: a command of one language where the
/// printer is still inside a command of the other, bytes right after an image that it would read as a command, an
/// image header in another form than the plain one, and data that ends inside an image, a command or a label, since
/// the printer reads one stream and would take the next job's beginning for the rest. A raw job is held to the caps
/// of a job that this computer renders: as many copies of a label, and as many labels; and, where it must share the
/// printer, to the labels that come out of it, every copy counted, to the paper that they and its feeds move, and to
/// the time that the printer is at work for it.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corvane::RawCommandFilter {

struct Refusal {
    enum class Kind {
        denied,     // A command of `deniedCommands`, by its name there: it reaches past the label at hand.
        unknown,    // A command that is not among those that a label needs.
        misplaced,  // A label's command outside a ZPL label, or a label begun inside another or ended outside one.
        mixed,      // A command of one language where the printer is still inside a command of the other.
        afterImage, // Bytes right after an image that the printer would read as a command of the other language.
        image,      // An image command whose header or bytes the printer could read otherwise.
        unfinished, // The data ends inside an image, a command or a label: the printer would take the next job's.
        expression, // An argument that the printer would work out, where a label states a value.
        copies,     // More copies of one label than a job from this computer may print.
        labels,     // More labels than a job from this computer may hold.
        lasting,    // Set-up that the printer keeps and does not report, other than its own: it could not be put back.
        printing,   // More labels, every copy counted, than `Caps::printed` lets come out at once.
        paper,      // More paper moved, labels and feeds, than `Caps::printed` labels of the printer's longest.
        time,       // Longer at work, cuts and sounds too, than `Caps::printed` labels of the printer's longest take.
    };

    Kind kind = Kind::denied;
    QString name; // The command, as a refusal names it: "SET", "^JU", "ESC command", "^GFB", "0x07".

    bool operator==(const Refusal&) const = default;
};

/// What the data may make the printer do beyond the caps that every raw job is held to.
struct Caps {
    /// The labels that may come out of it, every copy counted (`PRINT m,n` prints m x n, a ZPL label its `^PQ`
    /// quantity times its replicates); none: as many as the caps allow. A few bytes can keep the printer at work for
    /// hours, and data that goes whole holds it for all of that.
    std::optional<long long> printed;

    /// The printer's longest label and its head, which `printed` labels are counted in: a label as long as it is, a
    /// feed by its length, and what the printer takes time for. None: labels are counted, not their paper.
    struct Paper {
        double labelInches = 0;
        int dotsPerInch = 203;
    };
    std::optional<Paper> paper;
};

/// The gap that each of the printer's longest labels is taken to bring with it, as label stock has: the bound counts
/// this much paper more a label, and a job counts the gap that its `GAP` sets after each label and form feed.
inline constexpr double ordinaryGapInches = 0.25;

/// How long the printer is taken to be at work, at most, for `labels` of `labelInches` and an ordinary gap with a cut
/// and a beep each, feeding at two inches a second. For what `Kind::time` refuses: a job that sets its printer slower
/// takes longer for each label, and so gets fewer.
[[nodiscard]] double workSeconds(long long labels, double labelInches);

/// The first command that may not go, or the first place that cannot be read safely; nothing when the data may be
/// sent as it stands.
[[nodiscard]] std::optional<Refusal> check(const QByteArray& data, const Caps& caps = {});

/// What the relay answers, in a sentence that other computers show as it stands. `caps`: those that the data was
/// checked against.
[[nodiscard]] QString message(const Refusal& refusal, const Caps& caps = {});

}
