/*
 * Carries a setting's value between the printer's report, the inputs of the editor and the staged
 * text. The constructor fills the inputs from the staged text if there is one, or else from the
 * report. stagedValue joins them again, in the order of pieces that applyStaged expects, so the
 * two must be changed together. isValid stands between the inputs and StagedEdits: commit and
 * setLockDensityAfter stage nothing that it refuses.
 */
#include "ui/settings/model/FieldEditorModel.h"

#include "core/Compose.h"
#include "core/Text.h"

namespace corvane {

using namespace SettingFormats;
using enum FieldForm;

namespace {

constexpr char continuous[] = "CONTINUOUS";

bool isNumber(const QString& text) {
    return parseNumber(trimmedBlanks(text)).has_value();
}

bool isInteger(const QString& text) {
    return parseInteger(trimmedBlanks(text)).has_value();
}

// Brings a switch to the exact words that options() offers. A value that cannot be read as on or
// off gives the fallback; applyStaged passes the staged text itself, which then stays as it is.
QString onOffWord(const Value& value, const QString& fallback) {
    const std::optional<bool> isOn = parseOnOff(value);
    return isOn ? (*isOn ? "ON" : "OFF") : fallback;
}

/// Empty when the report does not say.
QString currentText(const EditField& field, const AllConfig& config) {
    const Value first = field.reported(config, 0);
    const Value second = field.reported(config, 1);
    const bool hasEither = !trimmed(first).isEmpty() || !trimmed(second).isEmpty();
    // Both values must be reported, but one of them may be blank: "4" with "" is a pair, and two
    // blanks are not.
    const bool hasPair = first && second && hasEither;
    switch (field.form) {
    case integer:
    case code:
    case darkness: {
        const QString number = extractLeadingNumber(first);
        return number.isEmpty() ? number : compose("{} {}", number, field.unit);
    }
    case direction: return orElse(directionWord(first), field.fallback);
    case length: return trimmed(first).isEmpty() ? QString() : formatPaper(first, {});
    case paperSize: return hasPair ? formatPaperSize(first, second) : QString();
    case sizeOffset: return hasEither ? formatSizeOffset(first, second) + " in" : QString();
    case point:
        // The reference point gets no line for its current value, just as seedFromCurrent leaves
        // its boxes empty.
        return hasPair && field.kind != EditFieldKind::reference
                   ? compose("{} {}", formatReference({}, first, second), field.unit)
                   : QString();
    default: return trimmed(first);
    }
}

}

FieldEditorModel::FieldEditorModel(EditFieldKind kind, TSPLSettingsWriter::Printer printer,
                                   std::shared_ptr<StagedEdits> edits)
    : field(editField(kind)), m_printer(std::move(printer)), m_edits(std::move(edits)) {
    // A staged edit wins over the report, so reopening the editor shows what the user last chose,
    // not what the printer still has.
    if (const auto staged = m_edits->staged(kind))
        applyStaged(*staged);
    else
        seedFromCurrent();
}

void FieldEditorModel::seedFromCurrent() {
    const auto reported = [this](std::size_t index) { return field.reported(m_printer.config, index); };
    // Keeps only the number at the start of a reported value, since the box is for a number alone.
    // Where the row has no fallback, such as an intensity, the box starts empty.
    const auto leading = [&](std::size_t index) {
        return orElse(extractLeadingNumber(reported(index)), field.fallback);
    };
    switch (field.form) {
    case integer:
    case code:
    case intensity:
    case darkness:
    case length: m_numbers[0] = leading(0); break;
    case postPrintAction: m_dropdownValue = reported(0).value_or(field.fallback).toUpper(); break;
    case direction: m_dropdownValue = orElse(directionWord(reported(0)), field.fallback); break;
    case mirror:
    case onOff: m_dropdownValue = onOffWord(reported(0), field.fallback); break;
    case sensorMode:
        m_dropdownValue = reported(0).value_or(field.fallback).toUpper();
        // A size or offset missing from the report starts as "0.00", which already counts as a
        // number. Paper size and the separate size-and-offset settings start with empty boxes
        // instead.
        m_numbers = {reported(1).value_or("0.00"), reported(2).value_or("0.00")};
        break;
    case paperSize:
    case sizeOffset: m_numbers = {reported(0).value_or(""), reported(1).value_or("")}; break;
    case point:
        if (field.kind != EditFieldKind::reference)
            m_numbers = {leading(0), leading(1)};
        break;
    }
}

void FieldEditorModel::applyStaged(const QString& staged) {
    const QStringList pieces = field.pieces(staged);
    switch (field.form) {
    case integer:
    case code:
    case intensity: m_numbers[0] = staged; break;
    case darkness:
        m_numbers[0] = pieces.value(0);
        // A darkness staged without a flag counts as locked: "8" and "8|1" lock it, "8|0" does
        // not.
        m_lockDensityAfter = pieces.value(1, "1") == u"1";
        break;
    case postPrintAction:
    case direction: m_dropdownValue = staged; break;
    case mirror:
    case onOff: m_dropdownValue = onOffWord(staged, staged); break;
    case sensorMode:
        m_dropdownValue = pieces.value(0, field.fallback);
        m_numbers = {pieces.value(1), pieces.value(2)};
        break;
    case paperSize:
    case length:
        // A unit other than "mm" is taken as inches. A length such as "mm|300" has no third piece,
        // so its second box stays empty, and nothing reads it for that form.
        m_paperUnit = pieces.value(0) == nameOf(PaperUnit::mm) ? PaperUnit::mm : PaperUnit::inches;
        m_numbers = {pieces.value(1), pieces.value(2)};
        break;
    case point:
    case sizeOffset: m_numbers = {pieces.value(0), pieces.value(1)}; break;
    }
}

QString FieldEditorModel::stagedValue() const {
    // Blanks around a number are accepted by isWellFormed, so they are removed here before the
    // text is staged.
    const QString first = trimmedBlanks(m_numbers[0]);
    const QString second = trimmedBlanks(m_numbers[1]);
    switch (field.form) {
    case integer:
    case code:
    case intensity: return first;
    case darkness: return compose("{}|{}", first, m_lockDensityAfter ? 1 : 0);
    case sensorMode:
        // Numbers left in the boxes from another mode are dropped for continuous media.
        return m_dropdownValue == continuous ? "CONTINUOUS|0|0" : compose("{}|{}|{}", m_dropdownValue, first, second);
    case paperSize: return compose("{}|{}|{}", nameOf(m_paperUnit), first, second);
    case length: return compose("{}|{}", nameOf(m_paperUnit), first);
    case point: return compose("{},{}", first, second);
    case sizeOffset: return compose("{}|{}", first, second);
    default: return m_dropdownValue;
    }
}

bool FieldEditorModel::isWellFormed() const {
    switch (field.form) {
    case postPrintAction:
    case direction:
    case mirror:
    case onOff: return !m_dropdownValue.isEmpty();
    // Continuous media has no size or offset, so whatever the boxes hold cannot make it invalid.
    case sensorMode: return m_dropdownValue == continuous || std::ranges::all_of(m_numbers, isNumber);
    case paperSize:
    case sizeOffset: return std::ranges::all_of(m_numbers, isNumber);
    // Points are counted in whole dots, so "10" passes and "10.5" does not.
    case point: return std::ranges::all_of(m_numbers, isInteger);
    default: return isNumber(m_numbers[0]);
    }
}

bool FieldEditorModel::isValid() const {
    // The shape is checked first, so the writer is not asked about malformed input. The commands
    // are built only to learn whether the value can be sent, and are then discarded.
    return isWellFormed() && TSPLSettingsWriter::tsplCommands(field.kind, stagedValue(), m_printer);
}

void FieldEditorModel::commit() {
    // Refused input leaves the editor open and the staged edits untouched.
    if (!isValid())
        return;
    m_edits->stage(field.kind, stagedValue());
    m_edits->closeEditor();
}

void FieldEditorModel::setPaperUnit(PaperUnit unit) {
    // Without this, choosing the same unit again would convert the numbers a second time.
    if (unit == m_paperUnit)
        return;
    using TSPLSettingsWriter::millimetresPerInch;
    // The texts are changed directly and the unit last through change(), so whoever hears of the
    // new unit finds the numbers already converted. 4 inches become "101.60" mm. Two decimals are
    // kept, so small values can drift: 1 mm becomes "0.04" inch, and that becomes "1.02" mm. A
    // text that is not a number stays as typed.
    for (QString& text : m_numbers) {
        if (const auto number = parseNumber(trimmedBlanks(text)))
            text =
                fixedDecimals(unit == PaperUnit::mm ? *number * millimetresPerInch : *number / millimetresPerInch, 2);
    }
    change(m_paperUnit, unit);
}

void FieldEditorModel::setLockDensityAfter(bool isLocked) {
    change(m_lockDensityAfter, isLocked);
    // With an invalid level the flag is only remembered, and is staged with the level at the next
    // commit. The editor stays open either way.
    if (isValid())
        m_edits->stage(field.kind, stagedValue());
}

QString FieldEditorModel::currentLine() const {
    // The sensor mode has a line even when the report lacks it, with the placeholder as its value;
    // other settings then have none.
    if (field.form == sensorMode)
        return "Current sensor mode: " + field.reported(m_printer.config).value_or(placeholder);
    const QString current = currentText(field, m_printer.config);
    return current.isEmpty() ? current : "Current: " + current;
}

QString FieldEditorModel::hint() const {
    switch (field.form) {
    case integer:
    case code:
    // The range is only told to the user: isWellFormed does not compare the number with it.
    case darkness: return compose("Allowed range: {} – {}", field.range.lowest, field.range.highest);
    case intensity: return "Sent as a sensor-calibration preamble followed by SET GAP <value>.";
    case length: return compose("Sent to printer as dots (× {} dpi).", m_printer.dpi);
    // Follows the dropdown: GAP and BLINE borrow the hint of their own size-and-offset row.
    case sensorMode: return sizeOffsetField() ? sizeOffsetField()->hint : "Continuous media — no gap, no black mark.";
    default: return field.hint;
    }
}

QList<FieldEditorModel::Option> FieldEditorModel::options() const {
    switch (field.form) {
    // The first text of an option is the value that is staged, the second only its title. The
    // sensor values must stay the words that sizeOffsetField and isWellFormed compare with.
    case postPrintAction: return {{"TEAR", "Tear (default)"}, {"PEEL", "Peel"}, {"CUT", "Cut"}, {"OFF", "Off"}};
    case direction: return {{"1", "Up (1) — feeds out top first"}, {"0", "Down (0) — feeds out bottom first"}};
    case sensorMode:
        return {{"GAP", "Gap (die-cut labels)"}, {"BLINE", "Black mark"}, {continuous, "Continuous (no sensor)"}};
    default: return {{"ON", "On"}, {"OFF", "Off"}};
    }
}

const EditField* FieldEditorModel::sizeOffsetField() const {
    // A size-and-offset setting describes itself. For the sensor mode the dropdown chooses the
    // row, and a value other than GAP or BLINE gives null, which callers must expect.
    if (field.form == sizeOffset)
        return &field;
    if (m_dropdownValue == u"GAP")
        return &editField(EditFieldKind::gapSizeOffset);
    return m_dropdownValue == u"BLINE" ? &editField(EditFieldKind::blineSizeOffset) : nullptr;
}

}
