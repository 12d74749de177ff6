#include "share/RawCommandFilter.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "label/Document.h"
#include "label/LabelRenderer.h"
#include "share/AllowedCommands.h"
#include "share/DeniedCommands.h"
#include "share/RawStreamReader.h"
#include "share/TsplArguments.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace corvane {

namespace {

using Refusal = RawCommandFilter::Refusal;
using Kind = Refusal::Kind;
using Command = RawStreamReader::Command;
using Language = Command::Language;
using Place = RawCommandFilter::AllowedCommand::Place;

char upper(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 'a' + 'A') : byte;
}

/// A ZPL code's place in a table: its prefix and two ASCII characters.
std::optional<std::size_t> codeIndex(char prefix, char first, char second) {
    const auto ascii = [](char byte) { return static_cast<uchar>(byte) < 0x80; };
    if ((prefix != '^' && prefix != '~') || !ascii(first) || !ascii(second))
        return std::nullopt;
    return (prefix == '~' ? 1U << 14 : 0U) | static_cast<std::size_t>(upper(first)) << 7 |
           static_cast<std::size_t>(upper(second));
}

/// Both tables, arranged for looking up each form.
struct Lookup {
    struct Code {
        std::string_view denied; // The name of a denied code, which may be shorter than the command.
        std::optional<Place> allowed;
    };

    std::array<std::string_view, 256> controlNames; // By byte; empty for a byte that is no denied command.
    std::unordered_map<std::size_t, Code> codes;    // By `codeIndex`: a few hundred, of the 32,768 places.
    std::unordered_set<std::string_view> deniedWords;
    std::unordered_set<std::string_view> allowedWords;

    Lookup() {
        using Denied = RawCommandFilter::DeniedCommand::Form;
        using Allowed = RawCommandFilter::AllowedCommand::Form;
        const auto allCharacters = [](std::string_view spelling) {
            std::vector<std::size_t> indexes;
            for (int second = 0; second < 0x80; ++second)
                indexes.push_back(*codeIndex(spelling[0], spelling[1], static_cast<char>(second)));
            return indexes;
        };
        for (const RawCommandFilter::DeniedCommand& command : RawCommandFilter::deniedCommands()) {
            switch (command.form) {
            case Denied::control: controlNames.at(static_cast<uchar>(command.spelling.front())) = command.name; break;
            case Denied::word: deniedWords.insert(command.spelling); break;
            case Denied::code:
                if (command.spelling.size() == 2) {
                    for (const std::size_t index : allCharacters(command.spelling))
                        codes[index].denied = command.spelling;
                } else {
                    codes[*codeIndex(command.spelling[0], command.spelling[1], command.spelling[2])].denied =
                        command.spelling;
                }
                break;
            }
        }
        for (const RawCommandFilter::AllowedCommand& command : RawCommandFilter::allowedCommands()) {
            switch (command.form) {
            case Allowed::word: allowedWords.insert(command.spelling); break;
            case Allowed::code:
                codes[*codeIndex(command.spelling[0], command.spelling[1], command.spelling[2])].allowed =
                    command.place;
                break;
            case Allowed::family:
                for (const char second : std::string_view("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
                    const std::size_t index = *codeIndex(command.spelling[0], command.spelling[1], second);
                    codes[index].allowed = codes[index].allowed.value_or(command.place);
                }
                break;
            }
        }
    }
};

const Lookup& lookup() {
    static const Lookup instance;
    return instance;
}

/// A name as a refusal shows it, no longer than a command's.
QString upperCase(QByteArrayView name) {
    constexpr qsizetype longestName = 24;
    return QString::fromLatin1(name.first(std::min(name.size(), longestName)).toByteArray().toUpper());
}

std::optional<Refusal> judgeZpl(const Command& command) {
    const QByteArrayView name = command.name;
    const auto index = codeIndex(name[0], name[1], name[2]);
    const auto found = index ? lookup().codes.find(*index) : lookup().codes.end();
    const Lookup::Code code = found == lookup().codes.end() ? Lookup::Code{} : found->second;
    if (!code.denied.empty())
        return Refusal{.kind = Kind::denied, .name = QString::fromLatin1(code.denied)};
    if (!code.allowed)
        return Refusal{.kind = Kind::unknown, .name = upperCase(name)};
    // A label is begun outside one and ended inside one; its commands stand inside it.
    const bool isLabelMark = name[0] == '^' && upper(name[1]) == 'X';
    const bool fits = isLabelMark && upper(name[2]) == 'A'   ? !command.isInLabel
                      : isLabelMark && upper(name[2]) == 'Z' ? command.isInLabel
                                                             : *code.allowed == Place::anywhere || command.isInLabel;
    if (!fits)
        return Refusal{.kind = Kind::misplaced, .name = upperCase(name)};
    return std::nullopt;
}

/// The labels that a job holds: one for each label that it prints, whatever its copies.
constexpr long long mostLabels = Document::maxPages;
constexpr long long mostCopies = LabelRenderer::maxCopies;

std::string_view viewOf(QByteArrayView bytes) {
    return {bytes.data(), static_cast<std::size_t>(bytes.size())};
}

/// The labels that `^PQ` prints: its quantity, and as many again of each for its replicates. None when a field that
/// counts is not a plain number.
std::optional<long long> zplQuantity(QByteArrayView parameters) {
    const QByteArrayList fields = parameters.toByteArray().trimmed().split(',');
    long long labels = 1;
    for (const qsizetype index : {0, 2}) {
        const QByteArray field = fields.value(index).trimmed();
        if (field.isEmpty())
            continue;
        if (!std::ranges::all_of(field, [](char byte) { return byte >= '0' && byte <= '9'; }))
            return std::nullopt;
        const long long value = field.size() > 9 ? TsplArguments::tooMany : field.toLongLong();
        labels = std::min(labels * std::max(value, 1LL), TsplArguments::tooMany);
    }
    return labels;
}

/// The name in upper case, for comparing; as long as any that the tables know, and no longer.
std::string_view upperName(QByteArrayView name, std::array<char, 24>& buffer) {
    const std::size_t size = std::min(buffer.size(), static_cast<std::size_t>(name.size()));
    std::transform(name.begin(), name.begin() + static_cast<qsizetype>(size), buffer.begin(), upper);
    return {buffer.data(), size};
}

/// Whether anything of `judgeWhole` applies: TSPL's arguments, `PRINT` and what moves the paper or takes time, and
/// four ZPL codes. Most commands of a long body are short ones that need no more than their name.
bool needsJudgingWhole(const Command& command) {
    const QByteArrayView name = command.name;
    if (command.language == Language::tspl) {
        if (!command.parameters.isEmpty() || upper(name.front()) == 'P')
            return true;
        // Those that move paper or take time without an argument.
        static constexpr std::array<std::string_view, 4> bareWords{"FORMFEED", "HOME", "CUT", "BEEP"};
        return std::ranges::any_of(bareWords, [&](std::string_view word) {
            return std::ranges::equal(name, word, [](char byte, char letter) { return upper(byte) == letter; });
        });
    }
    const char first = upper(name[1]);
    const char second = upper(name[2]);
    return (first == 'P' && (second == 'Q' || second == 'R')) || (first == 'J' && second == 'M') ||
           (first == 'X' && second == 'Z') || (first == 'L' && second == 'L');
}

// What the printer takes time for besides moving paper, as a cutter and a buzzer take it.
constexpr double cutSeconds = 0.5;
constexpr double beepSeconds = 0.2;
// The speed that the bound counts a label's paper at, in inches a second, and the slowest that a printer goes, however
// much slower a label program sets it: a job that sets its own counts its paper at that, where it is slower.
constexpr double boundInchesPerSecond = 2;
constexpr double slowestInchesPerSecond = 1;

/// What the data prints, so far as it has been read.
struct Tally {
    long long labels = 0;               // Each `PRINT` and each `^XZ`, whatever their copies.
    long long printed = 0;              // The labels that come out, every copy counted.
    std::optional<long long> formatsPQ; // Of the ZPL label under way: the copies that its `^PQ` asks for.
    std::optional<double> labelDots;    // The length of a label, once the data sets it: `SIZE`, `^LL`.
    double gapDots = 0;                 // The gap that the printer moves after each label, once `GAP` sets it.
    double paperDots = 0;               // Moved by labels and feeds, either way.
    double paperSeconds = 0;            // What moving it takes, at the speed of each move.
    double inchesPerSecond = boundInchesPerSecond; // Once `SPEED` or `^PR` sets it slower.
    double otherSeconds = 0;                       // Cuts and sounds.
};

/// Whether the paper and the time so far are within the caps.
std::optional<Kind> withinPaper(const Tally& tally, const RawCommandFilter::Caps& caps) {
    if (!caps.printed || !caps.paper)
        return std::nullopt;
    // A job of exactly the labels that may print at once is within the bound, whatever the sums' rounding.
    constexpr double rounding = 1e-6;
    const double eachLabel = (caps.paper->labelInches + RawCommandFilter::ordinaryGapInches) * caps.paper->dotsPerInch;
    if (tally.paperDots > double(*caps.printed) * eachLabel + rounding)
        return Kind::paper;
    const double seconds = tally.paperSeconds + tally.otherSeconds;
    if (seconds > RawCommandFilter::workSeconds(*caps.printed, caps.paper->labelInches) + rounding)
        return Kind::time;
    return std::nullopt;
}

/// The paper that one label moves, or a form feed: on labels with gaps the printer goes on to the next gap, however
/// short the data sets a label, so at least the printer's longest; more where the data sets it longer. Then the gap
/// that the data sets, which the printer moves after each label.
double labelDotsOf(const Tally& tally, const RawCommandFilter::Caps& caps) {
    const double longest = caps.paper ? caps.paper->labelInches * caps.paper->dotsPerInch : 0;
    return std::max(tally.labelDots.value_or(0), longest) + tally.gapDots;
}

/// After the data sets the printer's speed, in either language: its paper counts at the slowest that it has set, since
/// the printer keeps each language's apart.
void slowDown(Tally& tally, double inchesPerSecond) {
    tally.inchesPerSecond =
        std::min(tally.inchesPerSecond, std::clamp(inchesPerSecond, slowestInchesPerSecond, boundInchesPerSecond));
}

/// Counts `dots` of paper moved, and the time that it takes at the speed set so far.
void move(Tally& tally, double dots, const RawCommandFilter::Caps& caps) {
    tally.paperDots += dots;
    tally.paperSeconds += dots / (caps.paper ? caps.paper->dotsPerInch : 203) / tally.inchesPerSecond;
}

/// Counts `copies` more labels that come out at once, within the caps.
std::optional<Kind> count(Tally& tally, long long copies, const RawCommandFilter::Caps& caps) {
    if (copies > mostCopies)
        return Kind::copies;
    if (++tally.labels > mostLabels)
        return Kind::labels;
    tally.printed = std::min(tally.printed + copies, TsplArguments::tooMany);
    if (caps.printed && tally.printed > *caps.printed)
        return Kind::printing;
    move(tally, double(copies) * labelDotsOf(tally, caps), caps);
    return withinPaper(tally, caps);
}

/// Of a TSPL command that moves paper or takes time: what it adds. False when an argument that counts is no plain
/// number.
bool countWork(std::string_view name, std::string_view parameters, Tally& tally, const RawCommandFilter::Caps& caps) {
    using TsplArguments::Unit;
    const double dotsPerInch = caps.paper ? caps.paper->dotsPerInch : 203;
    const auto length = [&](std::size_t index, Unit unit) {
        const auto argument = TsplArguments::argument(parameters, index);
        return argument ? TsplArguments::lengthInDots(*argument, unit, dotsPerInch) : std::nullopt;
    };
    if (name == "SIZE") {
        // A width alone leaves the length as it was.
        if (const auto argument = TsplArguments::argument(parameters, 1)) {
            tally.labelDots = TsplArguments::lengthInDots(*argument, Unit::inch, dotsPerInch);
            return tally.labelDots.has_value();
        }
    } else if (name == "SPEED") { // In inches a second: a plain number, as a length in dots reads it.
        const auto argument = TsplArguments::argument(parameters, 0);
        const auto speed = argument ? TsplArguments::lengthInDots(*argument, Unit::dot, dotsPerInch) : std::nullopt;
        slowDown(tally, speed.value_or(0));
        return speed.has_value();
    } else if (name == "GAP") { // Its distance either way: a negative one moves the printer back by as much.
        const auto dots = length(0, Unit::inch);
        tally.gapDots = dots.value_or(0);
        return dots.has_value();
    } else if (name == "FEED" || name == "BACKFEED") {
        const auto dots = length(0, Unit::dot);
        move(tally, dots.value_or(0), caps);
        return dots.has_value();
    } else if (name == "FORMFEED" || name == "HOME") { // On to the next label.
        move(tally, labelDotsOf(tally, caps), caps);
    } else if (name == "CUT") {
        tally.otherSeconds += cutSeconds;
    } else if (name == "BEEP") {
        tally.otherSeconds += beepSeconds;
    } else if (name == "SOUND") { // A level, then how long, in milliseconds.
        const auto milliseconds = length(1, Unit::dot);
        tally.otherSeconds += milliseconds.value_or(0) / 1000;
        return milliseconds.has_value();
    }
    return true;
}

/// A whole command: its arguments, and what it prints.
std::optional<Refusal> judgeWhole(const Command& command, Tally& tally, const RawCommandFilter::Caps& caps) {
    std::array<char, 24> buffer{};
    const std::string_view name = upperName(command.name, buffer);
    const auto refused = [&](Kind kind) {
        return std::optional(Refusal{.kind = kind, .name = upperCase(command.name)});
    };
    const std::string_view parameters = viewOf(command.parameters);
    std::optional<long long> copies;
    if (command.language == Language::tspl) {
        if (!TsplArguments::arePlain(name, parameters))
            return refused(Kind::expression);
        if (name == "PRINT") {
            copies = TsplArguments::printedBy(parameters);
            if (!copies)
                return refused(Kind::expression);
        } else {
            if (!countWork(name, parameters, tally, caps))
                return refused(Kind::expression);
            const auto kind = withinPaper(tally, caps);
            return kind ? refused(*kind) : std::nullopt;
        }
    } else if (name == "^LL") {
        // In dots; it stands for the later labels too, as the printer keeps it.
        const QByteArray length = command.parameters.toByteArray().split(',').value(0).trimmed();
        if (!length.isEmpty()) {
            const auto dots = TsplArguments::lengthInDots(viewOf(length), TsplArguments::Unit::dot,
                                                          caps.paper ? caps.paper->dotsPerInch : 203);
            if (!dots)
                return refused(Kind::expression);
            tally.labelDots = dots;
        }
        return std::nullopt;
    } else if (name == "^PQ") {
        tally.formatsPQ = zplQuantity(command.parameters);
        if (!tally.formatsPQ)
            return refused(Kind::expression);
        return *tally.formatsPQ > mostCopies ? refused(Kind::copies) : std::nullopt;
    } else if (name == "^PR") {
        // Its print rate, in inches a second where it is a number; a letter names one of 2 and more.
        const QByteArray rate = command.parameters.toByteArray().split(',').value(0).trimmed();
        if (!rate.isEmpty() && std::ranges::all_of(rate, [](char byte) { return byte >= '0' && byte <= '9'; }))
            slowDown(tally, rate.size() > 2 ? boundInchesPerSecond : rate.toDouble());
        return std::nullopt;
    } else if (name == "^JM") {
        // Half the dots a millimetre: the printer keeps it and reports nothing of it. Label software sends the full.
        const QByteArrayView resolution = command.parameters.trimmed();
        const bool isFull = resolution.isEmpty() || (resolution.size() == 1 && upper(resolution.front()) == 'A');
        return isFull ? std::nullopt : refused(Kind::lasting);
    } else if (name == "^XZ") {
        copies = std::exchange(tally.formatsPQ, std::nullopt).value_or(1); // Its ^PQ was judged as it came.
    }
    if (!copies)
        return std::nullopt;
    if (const auto kind = count(tally, *copies, caps))
        return refused(*kind);
    return std::nullopt;
}

std::optional<Refusal> judge(const Command& command) {
    switch (command.language) {
    case Language::control: {
        const std::string_view name = lookup().controlNames[static_cast<uchar>(command.name.front())];
        if (name.empty())
            return Refusal{.kind = Kind::unknown,
                           .name =
                               "0x" + QString::number(uint(uchar(command.name.front())), 16).rightJustified(2, u'0')};
        return Refusal{.kind = Kind::denied, .name = QString::fromLatin1(name)};
    }
    case Language::zpl:
        if (command.name.size() < 3)
            return Refusal{.kind = Kind::unknown, .name = upperCase(command.name)};
        return judgeZpl(command);
    case Language::tspl: break;
    }
    // Words longer than any of the tables' are no command that a label needs.
    std::array<char, 24> buffer{};
    const std::size_t size = std::min(buffer.size(), static_cast<std::size_t>(command.name.size()));
    std::transform(command.name.begin(), command.name.begin() + size, buffer.begin(), upper);
    const std::string_view word(buffer.data(), size);
    if (lookup().deniedWords.contains(word))
        return Refusal{.kind = Kind::denied, .name = QString::fromLatin1(word)};
    if (size == static_cast<std::size_t>(command.name.size()) && lookup().allowedWords.contains(word))
        return std::nullopt;
    return Refusal{.kind = Kind::unknown, .name = upperCase(command.name)};
}

}

std::optional<RawCommandFilter::Refusal> RawCommandFilter::check(const QByteArray& data, const Caps& caps) {
    Tally tally;
    return RawStreamReader::read(data, [&](const Command& command) {
        if (!command.isWhole)
            return judge(command);
        return needsJudgingWhole(command) ? judgeWhole(command, tally, caps) : std::nullopt;
    });
}

double RawCommandFilter::workSeconds(long long labels, double labelInches) {
    return double(labels) * ((labelInches + ordinaryGapInches) / boundInchesPerSecond + cutSeconds + beepSeconds);
}

QString RawCommandFilter::message(const Refusal& refusal, const Caps& caps) {
    const QString& name = refusal.name;
    switch (refusal.kind) {
    // The answer that other computers have always shown for a command that reaches past the label.
    case Kind::denied:
        return compose("Refused: the data contains “{}”, which changes printer settings or asks the printer for a "
                       "reply.",
                       name);
    case Kind::unknown:
        return compose("Refused: the data contains “{}”, which is not among the commands that a label needs.", name);
    case Kind::misplaced: return compose("Refused: the data contains “{}” where a label has no place for it.", name);
    case Kind::mixed:
        return compose("Refused: the data holds a command of the other printer language inside “{}”, which the "
                       "printer could read either way.",
                       name);
    case Kind::afterImage:
        return compose("Refused: the data goes on right after the image of “{}” with a command of the other printer "
                       "language.",
                       name);
    case Kind::image:
        return compose("Refused: the data holds an image of “{}” whose header or length the printer could read "
                       "otherwise, and then its bytes as commands.",
                       name);
    case Kind::unfinished:
        return compose("Refused: the data ends inside “{}”, and the printer would read the next job as the rest of it. "
                       "Data must end with a whole command: a TSPL line with its line end, a ZPL label with ^XZ.",
                       name);
    case Kind::expression:
        return compose("Refused: the data gives “{}” an argument that the printer would work out, where a label states "
                       "its value plainly: a number, or text in quotes.",
                       name);
    case Kind::copies:
        // `PRINT 2,500` asks for two sets of 500 copies: what is counted is how often the one label comes out.
        return compose("Refused: the data asks with “{}” for one label to come out more than {} times, all its copies "
                       "counted, more than a job from this computer may print.",
                       name, mostCopies);
    case Kind::lasting:
        return compose(
            "Refused: the data sets “{}” otherwise than the printer has it, which the printer keeps after the "
            "job and does not report, so that this computer could not put it back.",
            name);
    case Kind::labels:
        return compose("Refused: the data holds more than {} labels by “{}”, more than a job from this computer may "
                       "hold.",
                       mostLabels, name);
    case Kind::paper:
        return compose(
            "Refused: the data moves more paper by “{}” than {} labels of this printer's longest size, "
            "{} inches, the most that another computer may print at once on this printer, so that the "
            "labels of the computer that shares it do not wait behind them. Send fewer labels at a time.",
            name, caps.printed.value_or(0),
            trimmedDecimals(double(caps.printed.value_or(0)) * (caps.paper ? caps.paper->labelInches : 0), 1));
    case Kind::time:
        return compose(
            "Refused: the data keeps the printer at work longer by “{}” than {} labels of this printer's "
            "longest size take, about {} seconds, the most that another computer may print at once on this "
            "printer, so that the labels of the computer that shares it do not wait behind them. Send "
            "fewer labels at a time.",
            name, caps.printed.value_or(0),
            qRound(RawCommandFilter::workSeconds(caps.printed.value_or(0), caps.paper ? caps.paper->labelInches : 0)));
    case Kind::printing:
        return compose("Refused: the data prints more than {} labels by “{}”, counting their copies, the most that "
                       "another computer may print at once on this printer, so that the labels of the computer that "
                       "shares it do not wait behind them. Send fewer labels at a time.",
                       caps.printed.value_or(0), name);
    }
    return {};
}

}
