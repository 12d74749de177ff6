#include "ui/settings/model/TSPLSettingsWriter.h"

#include "core/Compose.h"
#include "core/Text.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace corvane::TSPLSettingsWriter {

using namespace SettingFormats;

namespace {

using Lines = std::optional<QString>; // Without the last line's end.

constexpr std::pair<const char*, const char*> postPrintCommands[] = {
    {"TEAR", "SET TEAR ON\r\nSET PEEL OFF\r\nSET CUTTER OFF"},
    {"PEEL", "SET PEEL ON\r\nSET TEAR OFF\r\nSET CUTTER OFF"},
    {"CUT", "SET CUTTER ON\r\nSET TEAR OFF\r\nSET PEEL OFF"},
    {"OFF", "SET TEAR OFF\r\nSET PEEL OFF\r\nSET CUTTER OFF"},
};

bool fitsInteger(double number) {
    return std::abs(number) < 0x1p63;
}

bool isUnsendableNumber(const QString& text) {
    static const QRegularExpression notFinite(R"(^\s*[+-]?(inf|infinity|nan)\s*$)",
                                              QRegularExpression::CaseInsensitiveOption);
    return notFinite.match(text).hasMatch() || !fitsInteger(text.toDouble());
}

std::optional<qint64> intOrNil(const QString& text) {
    if (const auto integer = parseInteger(trimmedBlanks(text)))
        return integer;
    const auto number = parseNumber(trimmedBlanks(text));
    return number && fitsInteger(*number) ? std::optional(qint64(*number)) : std::nullopt;
}

QString filled(const EditField& field, const QString& value) {
    return QString(field.command).replace("{}", value);
}

Lines integer(const EditField& field, const QString& text) {
    const auto number = intOrNil(text);
    return number ? Lines(filled(field, QString::number(*number))) : std::nullopt;
}

/// The printer ignores a new density while it is locked.
Lines darkness(const EditField& field, const QStringList& pieces) {
    const Lines unlocked = integer(field, pieces.value(0));
    return unlocked && pieces.value(1, "1") == u"1" ? *unlocked + "\r\nLIMIT DENSITY 1" : unlocked;
}

Lines postPrintAction(const QString& word) {
    for (const auto& [action, lines] : postPrintCommands) {
        if (word.toUpper() == action)
            return lines;
    }
    return std::nullopt;
}

Lines orientation(const EditField& field, const QString& direction, const Value& mirror) {
    return filled(field, compose("{},{}", direction, parseOnOff(mirror).value_or(false) ? 1 : 0));
}

Lines onOff(const EditField& field, const QString& word) {
    const auto isOn = parseOnOff(word);
    return filled(field, isOn ? (*isOn ? "ON" : "OFF") : word.toUpper());
}

Lines sensorMode(const QStringList& pieces) {
    const QString mode = pieces.value(0);
    if (mode == u"CONTINUOUS")
        return "GAP 0,0";
    if ((mode != u"GAP" && mode != u"BLINE") || pieces.size() < 3)
        return std::nullopt;
    return compose("{} {},{}", mode, pieces[1], pieces[2]);
}

Lines paperSize(const EditField& field, const QStringList& pieces) {
    if (pieces.size() != 3 || !parseNumber(pieces[1]) || !parseNumber(pieces[2]))
        return std::nullopt;
    const char* unit = pieces[0] == u"mm" ? " mm" : "";
    return filled(field, compose("{}{},{}{}", pieces[1], unit, pieces[2], unit));
}

Lines length(const EditField& field, const QStringList& pieces, int dpi) {
    const auto number = pieces.size() == 2 ? parseNumber(pieces[1]) : std::nullopt;
    if (!number)
        return std::nullopt;
    const double dots = (pieces[0] == u"mm" ? *number / millimetresPerInch : *number) * dpi;
    return fitsInteger(dots) ? Lines(filled(field, fixedDecimals(dots, 2))) : std::nullopt;
}

Lines point(const EditField& field, const QStringList& pieces) {
    const auto x = intOrNil(pieces.value(0));
    const auto y = intOrNil(pieces.value(1));
    return pieces.size() == 2 && x && y ? Lines(filled(field, compose("{},{}", *x, *y))) : std::nullopt;
}

Lines linesFor(const EditField& field, const QString& staged, const Printer& printer) {
    const QStringList pieces = field.pieces(staged);
    if (hasControlCharacter(staged) || std::ranges::any_of(pieces, isUnsendableNumber))
        return std::nullopt;

    switch (field.form) {
    case FieldForm::integer:
    case FieldForm::intensity: return integer(field, staged);
    case FieldForm::code: return filled(field, staged);
    case FieldForm::darkness: return darkness(field, pieces);
    case FieldForm::postPrintAction: return postPrintAction(staged);
    case FieldForm::direction:
        return orientation(field, staged, editField(EditFieldKind::mirror).reported(printer.config));
    case FieldForm::mirror: {
        const QString direction = directionWord(editField(EditFieldKind::direction).reported(printer.config));
        return orientation(field, QString::number(parseInteger(direction).value_or(0)), staged);
    }
    case FieldForm::onOff: return onOff(field, staged);
    case FieldForm::sensorMode: return sensorMode(pieces);
    case FieldForm::paperSize: return paperSize(field, pieces);
    case FieldForm::length: return length(field, pieces, printer.dpi);
    case FieldForm::point: return point(field, pieces);
    case FieldForm::sizeOffset:
        return pieces.size() >= 2 ? Lines(filled(field, pieces[0] + u',' + pieces[1])) : std::nullopt;
    }
    return std::nullopt;
}

}

std::optional<QString> tsplCommands(EditFieldKind kind, const QString& staged, const Printer& printer) {
    const Lines lines = linesFor(editField(kind), staged, printer);
    return lines ? Lines(*lines + "\r\n") : std::nullopt;
}

Batch batch(InfoSectionID section, const PendingEdits& pendingEdits, Printer printer) {
    // Each half of DIRECTION must repeat the other's new value, or the second would undo the first.
    for (const EditFieldKind kind : {EditFieldKind::direction, EditFieldKind::mirror}) {
        const EditField& half = editField(kind);
        if (const auto staged = pendingEdits.find(half.pendingKey());
            staged != pendingEdits.end() && tsplCommands(kind, *staged, printer))
            printer.config[half.keys[0]] = *staged;
    }

    Batch result;
    for (const EditField& field : editFields()) {
        const auto staged = pendingEdits.find(field.pendingKey());
        if (field.section != section || staged == pendingEdits.end())
            continue;
        const auto lines = tsplCommands(field.kind, *staged, printer);
        if (!lines)
            continue;
        result.edits.append({field.kind, *staged});
        if (field.form != FieldForm::mirror || !result.text.endsWith(*lines))
            result.text += *lines;
    }
    return result;
}

}
