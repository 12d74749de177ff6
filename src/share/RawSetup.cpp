#include "share/RawSetup.h"

#include "core/Compose.h"
#include "core/Text.h"
#include "share/RawStreamReader.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <tuple>

namespace corvane {

namespace {

using Setting = RawSetup::Setting;
using Command = RawStreamReader::Command;

struct Changer {
    std::string_view command; // A TSPL word, or a ZPL code with its prefix; upper case.
    Setting setting;
};

constexpr std::array changers{
    Changer{"SPEED", Setting::speed},         Changer{"DENSITY", Setting::density},
    Changer{"DIRECTION", Setting::direction}, Changer{"REFERENCE", Setting::reference},
    Changer{"SHIFT", Setting::shift},         Changer{"OFFSET", Setting::offset},
    Changer{"GAP", Setting::media},           Changer{"BLINE", Setting::media},
    Changer{"CODEPAGE", Setting::codePage},   Changer{"SIZE", Setting::paper},
    Changer{"^PW", Setting::paper},           Changer{"^LL", Setting::paper},
};

/// A ZPL command whose set-up the printer keeps until its power is cycled, and the row of the configuration report that
/// shows it apart. A printer that shows no such row is taken to share it with the TSPL setting beside it, if any; or,
/// where the owner has no setting for it, to have the printer's own, which nobody but a label program changes.
struct ZplKept {
    Setting setting;
    std::string_view command;
    const char* label;
    std::optional<Setting> shared;
    const char* title;
    const char* printersOwn = nullptr;
};

constexpr std::array zplKept{
    ZplKept{Setting::zplPrintMode, "^MM", "ZPL Print Mode", Setting::postPrint, "ZPL print mode (^MM)"},
    ZplKept{Setting::zplMediaType, "^MT", "ZPL Media Type", Setting::ribbon, "ZPL media type (^MT)"},
    ZplKept{Setting::zplMediaTracking, "^MN", "ZPL Media Tracking", Setting::media, "ZPL media tracking (^MN)"},
    ZplKept{Setting::zplDarknessAdjust, "^MD", "ZPL Darkness Adjust", Setting::density, "ZPL darkness (^MD)"},
    ZplKept{Setting::zplDarkness, "~SD", "ZPL Darkness", Setting::density, "ZPL darkness (~SD)"},
    ZplKept{Setting::zplPrintRate, "^PR", "ZPL Print Rate", Setting::speed, "ZPL print rate (^PR)"},
    ZplKept{Setting::zplLabelHome, "^LH", "ZPL Label Home", Setting::reference, "ZPL label home (^LH)"},
    ZplKept{Setting::zplLabelShift, "^LS", "ZPL Label Shift", Setting::shift, "ZPL label shift (^LS)"},
    ZplKept{Setting::zplLabelTop, "^LT", "ZPL Label Top", Setting::reference, "ZPL label top (^LT)"},
    ZplKept{Setting::zplOrientation, "^PO", "ZPL Orientation", Setting::direction, "ZPL orientation (^PO)"},
    ZplKept{Setting::zplMirror, "^PM", "ZPL Mirror", Setting::direction, "ZPL mirror (^PM)"},
    // Reverse print stays on for every later label; with the map not cleared, the next label prints over this one.
    ZplKept{Setting::zplReversePrint, "^LR", "ZPL Reverse Print", std::nullopt, "ZPL reverse print (^LR)", "N"},
    ZplKept{Setting::zplMapClear, "^MC", "ZPL Map Clear", std::nullopt, "ZPL map clear (^MC)", "Y"},
    ZplKept{Setting::zplCharacterSet, "^CI", "ZPL Character Set", Setting::codePage, "ZPL character set (^CI)"},
    ZplKept{Setting::zplTearOff, "~TA", "ZPL Tear Off", Setting::offset, "ZPL tear-off (~TA)"},
    ZplKept{Setting::zplBackfeed, "~JS", "ZPL Backfeed", std::nullopt, "ZPL backfeed (~JS)"},
    ZplKept{Setting::zplDotsMode, "^JM", "ZPL Dots Mode", std::nullopt, "ZPL dots a millimetre (^JM)"},
};

const ZplKept* zplKeptOf(Setting setting) {
    const auto* found = std::ranges::find(zplKept, setting, &ZplKept::setting);
    return found == zplKept.end() ? nullptr : found;
}

constexpr std::array titles{"speed",
                            "darkness",
                            "print direction and mirror",
                            "reference point",
                            "shift",
                            "offset",
                            "sensor and media",
                            "print mode",
                            "ribbon",
                            "code page",
                            "paper size"};

/// The report's values by their labels: "Speed" → "5".
QMap<QString, QString> valuesOf(const QString& report) {
    static const QRegularExpression lineBreak("\\v");
    QMap<QString, QString> values;
    for (const QString& line : report.split(lineBreak, Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0)
            values.insert(trimmedBlanks(line.left(colon)), trimmedBlanks(line.mid(colon + 1)));
    }
    return values;
}

/// The commands for one setting from the report's values; empty when the report lacks one that it needs.
class Writer {
public:
    Writer(const QString& report, int dotsPerInch)
        : m_values(valuesOf(report)),
          m_headDotsPerInch(dotsPerInch),
          m_dotsPerInch(dotsPerInch == 203 ? 203.2 : dotsPerInch) {}

    [[nodiscard]] QStringList commands(Setting setting) const {
        switch (setting) {
        case Setting::speed: return line("SPEED {}", {"Speed"});
        case Setting::density: return line("DENSITY {}", {has("Density") ? "Density" : "Darkness"});
        case Setting::direction:
            if (!has("Mirror"))
                return {};
            return line("DIRECTION {}," + QString(value("Mirror").toUpper() == "ON" ? "1" : "0"), {"Print Direction"});
        case Setting::reference: return line("REFERENCE {},{}", {"Reference X", "Reference Y"});
        case Setting::shift: return line("SHIFT {},{}", {"Shift X", "Shift Y"});
        case Setting::offset: return line("OFFSET {} dot", {"Offset"});
        case Setting::media: return media();
        case Setting::postPrint: return postPrint();
        case Setting::ribbon: return line("SET RIBBON {}", {"Ribbon Flag"});
        case Setting::codePage: return line("CODEPAGE {}", {"Code Page"});
        case Setting::paper: return paper();
        default: return zpl(*zplKeptOf(setting));
        }
    }

private:
    [[nodiscard]] bool has(const QString& label) const { return !m_values.value(label).isEmpty(); }
    [[nodiscard]] QString value(const QString& label) const { return m_values.value(label); }

    /// The values of `labels` in the pattern's places; each must be one plain word, as a literal in the command.
    [[nodiscard]] QStringList line(QString pattern, std::initializer_list<const char*> labels) const {
        for (const char* label : labels) {
            const QString text = value(label).section(u' ', 0, 0);
            static const QRegularExpression plain("^[A-Za-z0-9.+-]+$");
            if (!plain.match(text).hasMatch())
                return {};
            pattern.replace(pattern.indexOf("{}"), 2, text);
        }
        return {pattern};
    }

    /// A length that the report gives in dots, in inches. Most lengths are in dots of eight to the millimetre.
    [[nodiscard]] std::optional<QString> inches(const QString& label, bool inHeadDots = false) const {
        const auto dots = parseNumber(value(label));
        return dots ? std::optional(fixedDecimals(*dots / (inHeadDots ? m_headDotsPerInch : m_dotsPerInch), 3))
                    : std::nullopt;
    }

    /// Both kinds of media, the one in use last: each command also chooses its sensor.
    [[nodiscard]] QStringList media() const {
        const auto gap = inches("Gap Size");
        const QStringList blackMark = line("BLINE {},{}", {"Black Mark Size", "Black Mark Offset"});
        const QStringList gapOffset = line("{}", {"Gap Offset"});
        const QString mode = value("Sensor Mode").toUpper();
        if (!gap || blackMark.isEmpty() || gapOffset.isEmpty())
            return {};
        const QString gapLine = compose("GAP {},{}", *gap, gapOffset.front());
        if (mode == "GAP")
            return blackMark + QStringList{gapLine};
        if (mode == "BLINE")
            return QStringList{gapLine} + blackMark;
        if (mode == "CONTINUOUS")
            return blackMark + QStringList{compose("GAP 0,{}", gapOffset.front())};
        return {};
    }

    [[nodiscard]] QStringList postPrint() const {
        static const QMap<QString, QString> modes{{"OFF", ""}, {"TEAR", "TEAR"}, {"PEEL", "PEEL"}, {"CUT", "CUTTER"}};
        const auto mode = modes.constFind(value("Print Out").toUpper());
        if (mode == modes.cend())
            return {};
        QStringList lines;
        for (const QString other : {"TEAR", "PEEL", "CUTTER"}) {
            if (other != *mode)
                lines << compose("SET {} OFF", other);
        }
        if (!mode->isEmpty())
            lines << compose("SET {} ON", *mode);
        return lines;
    }

    /// The command with the value that the report shows of it, as the printer took it: no other command's prefix in it.
    [[nodiscard]] QStringList zpl(const ZplKept& kept) const {
        static const QRegularExpression plain("^[A-Za-z0-9.,+-]+$");
        const QString command = QString::fromLatin1(kept.command.data(), qsizetype(kept.command.size()));
        if (const QString shown = value(kept.label); plain.match(shown).hasMatch())
            return {command + shown};
        if (has(kept.label))
            return {};
        if (kept.shared)
            return commands(*kept.shared);
        return kept.printersOwn ? QStringList{command + kept.printersOwn} : QStringList();
    }

    [[nodiscard]] QStringList paper() const {
        // The label's size is given in dots of the head itself, and so more exactly than the paper's.
        const bool hasLabel = has("Label Width") && has("Label Height");
        const auto width = hasLabel ? inches("Label Width", true) : inches("Paper Width");
        const auto height = hasLabel ? inches("Label Height", true) : inches("Paper Size");
        if (!width || !height)
            return {};
        return {compose("SIZE {},{}", *width, *height)};
    }

    QMap<QString, QString> m_values;
    int m_headDotsPerInch;
    double m_dotsPerInch;
};

}

QList<RawSetup::Setting> RawSetup::changedBy(const QByteArray& data) {
    std::array<bool, static_cast<std::size_t>(Setting::zplDotsMode) + 1> changed{};
    const auto is = [](std::string_view command, const QByteArray& name) {
        return QByteArrayView(command.data(), qsizetype(command.size())) == name;
    };
    std::ignore = RawStreamReader::read(data, [&](const Command& command) -> std::optional<RawCommandFilter::Refusal> {
        if (command.isWhole)
            return std::nullopt;
        const QByteArray name = command.name.toByteArray().toUpper();
        for (const Changer& changer : changers) {
            if (is(changer.command, name))
                changed.at(static_cast<std::size_t>(changer.setting)) = true;
        }
        for (const ZplKept& kept : zplKept) {
            if (is(kept.command, name))
                changed.at(static_cast<std::size_t>(kept.setting)) = true;
        }
        return std::nullopt;
    });
    QList<Setting> settings;
    for (std::size_t index = 0; index < changed.size(); ++index) {
        if (changed[index])
            settings.append(static_cast<Setting>(index));
    }
    return settings;
}

RawSetup::Restoring RawSetup::restoring(const QList<Setting>& settings, const QString& report, int dotsPerInch) {
    const Writer writer(report, dotsPerInch);
    QStringList tspl;
    QString immediate; // ZPL's commands that act where they stand.
    QString format;    // Those that act only in a format.
    for (const Setting setting : settings) {
        const QStringList lines = writer.commands(setting);
        if (lines.isEmpty())
            return {.unknown = setting};
        for (const QString& line : lines) {
            if (line.startsWith(u'~'))
                immediate += line;
            else if (line.startsWith(u'^'))
                format += line;
            else if (!tspl.contains(line)) // Two ZPL settings that share one of TSPL's.
                tspl.append(line);
        }
    }
    Restoring result;
    for (const QString& line : std::as_const(tspl))
        result.commands += (line + "\r\n").toLatin1();
    if (!immediate.isEmpty() || !format.isEmpty())
        result.commands += (immediate + (format.isEmpty() ? QString() : "^XA" + format + "^XZ") + "\r\n").toLatin1();
    return result;
}

QString RawSetup::title(Setting setting) {
    if (const ZplKept* kept = zplKeptOf(setting))
        return kept->title;
    return titles.at(static_cast<std::size_t>(setting));
}

}
