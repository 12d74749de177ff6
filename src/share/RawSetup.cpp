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

// The ZPL codes change the same set-up of the one printer as the TSPL words beside them.
constexpr std::array changers{
    Changer{"SPEED", Setting::speed},   Changer{"^PR", Setting::speed},     Changer{"DENSITY", Setting::density},
    Changer{"^MD", Setting::density},   Changer{"~SD", Setting::density},   Changer{"DIRECTION", Setting::direction},
    Changer{"^PO", Setting::direction}, Changer{"^PM", Setting::direction}, Changer{"REFERENCE", Setting::reference},
    Changer{"^LH", Setting::reference}, Changer{"^LT", Setting::reference}, Changer{"SHIFT", Setting::shift},
    Changer{"^LS", Setting::shift},     Changer{"OFFSET", Setting::offset}, Changer{"~TA", Setting::offset},
    Changer{"GAP", Setting::media},     Changer{"BLINE", Setting::media},   Changer{"^MN", Setting::media},
    Changer{"^MM", Setting::postPrint}, Changer{"^MT", Setting::ribbon},    Changer{"CODEPAGE", Setting::codePage},
    Changer{"^CI", Setting::codePage},  Changer{"SIZE", Setting::paper},    Changer{"^PW", Setting::paper},
    Changer{"^LL", Setting::paper},
};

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
        }
        return {};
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
    std::array<bool, titles.size()> changed{};
    std::ignore = RawStreamReader::read(data, [&](const Command& command) -> std::optional<RawCommandFilter::Refusal> {
        if (command.isWhole)
            return std::nullopt;
        const QByteArray name = command.name.toByteArray().toUpper();
        for (const Changer& changer : changers) {
            if (QByteArrayView(changer.command.data(), qsizetype(changer.command.size())) == name)
                changed.at(static_cast<std::size_t>(changer.setting)) = true;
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
    Restoring result;
    for (const Setting setting : settings) {
        const QStringList lines = writer.commands(setting);
        if (lines.isEmpty())
            return {.unknown = setting};
        result.commands += (lines.join("\r\n") + "\r\n").toLatin1();
    }
    return result;
}

QString RawSetup::title(Setting setting) {
    return titles.at(static_cast<std::size_t>(setting));
}

}
