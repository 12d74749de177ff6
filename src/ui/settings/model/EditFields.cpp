/*
 * Describes the editable settings in one constant table and answers questions from it: how a
 * reported or staged value reads on screen, and which setting or section a name means. The display
 * methods branch on a row's form, not on its kind, so settings of the same shape share one path.
 * Lookup by kind uses the enum value as an index, which ties the order of the table to the order
 * of the enum; the assertions below the table guard that. Nothing here changes at run time.
 */
#include "ui/settings/model/EditFields.h"

#include "core/Compose.h"
#include "core/EnumNames.h"

#include <algorithm>

namespace corvane {

using namespace SettingFormats;

namespace {

using enum InfoSectionID;

// toString and parseInfoSection both read this table, so a name that is written out can be read
// back.
constexpr EnumName<InfoSectionID> sectionNames[] = {
    {printSettings, "printSettings"},
    {labelMedia, "labelMedia"},
    {sensors, "sensors"},
};

// A member that a row leaves out takes its default from EditField: the row label repeats the
// label, the format is displayValue, and the command, unit and fallback are empty. Places left out
// of the keys are null pointers, so an index beyond a row's own keys has no name behind it.
// Post-print action and sensor mode have no command because theirs varies with the value.
// Direction and mirror have the same one, since TSPL's DIRECTION takes both settings.
constexpr EditField fields[] = {
    {.kind = EditFieldKind::speed,
     .name = "speed",
     .section = printSettings,
     .label = "Speed",
     .form = FieldForm::integer,
     .keys = {"Speed"},
     .format = formatSpeed,
     .command = "SPEED {}",
     .unit = "Inch / second",
     .range = {1, 10}},
    {.kind = EditFieldKind::darkness,
     .name = "darkness",
     .section = printSettings,
     .label = "Darkness (Density)",
     .rowLabel = "Darkness",
     .form = FieldForm::darkness,
     .keys = {"Darkness"},
     .format = formatDarkness,
     .command = "LIMIT DENSITY 0\r\nDENSITY {}",
     .unit = "/ 15",
     .range = {0, 15}},
    {.kind = EditFieldKind::postPrintAction,
     .name = "postPrintAction",
     .section = printSettings,
     .label = "Post-Print Action",
     .form = FieldForm::postPrintAction,
     .keys = {"PostPrintAction"},
     .hint = "What the printer does after each label.",
     .fallback = "TEAR"},
    {.kind = EditFieldKind::direction,
     .name = "direction",
     .section = printSettings,
     .label = "Print Direction",
     .form = FieldForm::direction,
     .keys = {"PrintDirection"},
     .format = formatDirection,
     .command = "DIRECTION {}",
     .hint = "Direction the label feeds out of the printer.",
     .fallback = "1"},
    {.kind = EditFieldKind::mirror,
     .name = "mirror",
     .section = printSettings,
     .label = "Mirror",
     .form = FieldForm::mirror,
     .keys = {"Mirror"},
     .format = prettyOnOff,
     .command = "DIRECTION {}",
     .hint = "Mirrors the label horizontally (flips left/right).",
     .fallback = "OFF"},
    {.kind = EditFieldKind::codePage,
     .name = "codePage",
     .section = printSettings,
     .label = "Code Page",
     .form = FieldForm::code,
     .keys = {"CodePage"},
     .command = "CODEPAGE {}",
     .range = {0, 9999}},
    {.kind = EditFieldKind::countryCode,
     .name = "countryCode",
     .section = printSettings,
     .label = "Country Code",
     .form = FieldForm::code,
     .keys = {"CountryCode"},
     .command = "COUNTRY {}",
     .range = {1, 999}},
    {.kind = EditFieldKind::sensorModeWithValues,
     .name = "sensorModeWithValues",
     .section = labelMedia,
     .label = "Sensor Mode",
     .form = FieldForm::sensorMode,
     .keys = {"LabelType", "GapSizeInches", "GapOffset"},
     .fallback = "GAP"},
    {.kind = EditFieldKind::paperSize,
     .name = "paperSize",
     .section = labelMedia,
     .label = "Paper Size",
     .form = FieldForm::paperSize,
     .keys = {"PaperWidth", "PaperHeight"},
     .command = "SIZE {}",
     .hint = "Decimal values are accepted — calibration may report e.g. 4.10 × 6.26."},
    {.kind = EditFieldKind::maximumLength,
     .name = "maximumLength",
     .section = labelMedia,
     .label = "Maximum Length",
     .form = FieldForm::length,
     .keys = {"MaximumLength", "MaximumLengthDots"},
     .command = "LIMITFEED {} dot"},
    {.kind = EditFieldKind::reference,
     .name = "reference",
     .section = labelMedia,
     .label = "Reference (X, Y)",
     .rowLabel = "Reference (origin)",
     .form = FieldForm::point,
     .keys = {"ReferenceX", "ReferenceY", "Reference"},
     .command = "REFERENCE {}",
     .unit = "dot"},
    {.kind = EditFieldKind::shift,
     .name = "shift",
     .section = labelMedia,
     .label = "Shift (X, Y)",
     .rowLabel = "Shift X / Y",
     .form = FieldForm::point,
     .keys = {"ShiftX", "ShiftY"},
     .command = "SHIFT {}",
     .unit = "dot",
     .fallback = "0"},
    {.kind = EditFieldKind::offset,
     .name = "offset",
     .section = labelMedia,
     .label = "Offset",
     .form = FieldForm::integer,
     .keys = {"Offset"},
     .command = "OFFSET {} dot",
     .unit = "dot",
     .range = {-2000, 2000},
     .fallback = "0"},
    {.kind = EditFieldKind::ribbon,
     .name = "ribbon",
     .section = labelMedia,
     .label = "Ribbon",
     .form = FieldForm::onOff,
     .keys = {"Ribbon"},
     .format = prettyOnOff,
     .command = "SET RIBBON {}",
     .hint = "Enable when using a thermal-transfer ribbon.",
     .fallback = "OFF"},
    {.kind = EditFieldKind::gapSizeOffset,
     .name = "gapSizeOffset",
     .section = labelMedia,
     .label = "Gap Size & Offset",
     .form = FieldForm::sizeOffset,
     .keys = {"GapSizeInches", "GapOffset"},
     .command = "GAP {}",
     .hint = "Gap size and offset (inches):",
     .example = "0.12"},
    {.kind = EditFieldKind::blineSizeOffset,
     .name = "blineSizeOffset",
     .section = labelMedia,
     .label = "Black Mark Size & Offset",
     .form = FieldForm::sizeOffset,
     .keys = {"BlackMarkSize", "BlackMarkOffset"},
     .command = "BLINE {}",
     .hint = "Black-line size and offset (inches):",
     .example = "0.25"},
    {.kind = EditFieldKind::headUpSensor,
     .name = "headUpSensor",
     .section = sensors,
     .label = "Head-up Sensor",
     .form = FieldForm::onOff,
     .keys = {"HeadUpSensor"},
     .format = prettyOnOff,
     .command = "SET HEAD {}",
     .hint = "Detects when the print head is lifted.",
     .fallback = "ON"},
    {.kind = EditFieldKind::reprintAfterError,
     .name = "reprintAfterError",
     .section = sensors,
     .label = "Reprint After Error",
     .form = FieldForm::onOff,
     .keys = {"ReprintAfterError"},
     .format = prettyOnOff,
     .command = "SET REPRINT {}",
     .hint = "Auto-reprint the failed label after a recoverable error.",
     .fallback = "ON"},
    {.kind = EditFieldKind::gapIntensity,
     .name = "gapIntensity",
     .section = sensors,
     .label = "Gap Intensity",
     .form = FieldForm::intensity,
     .keys = {"GapIntensity"},
     .command = "GAP 2 mm,0 mm\r\nSET GAP {}"},
    {.kind = EditFieldKind::blineIntensity,
     .name = "blineIntensity",
     .section = sensors,
     .label = "Black-line Intensity",
     .form = FieldForm::intensity,
     .keys = {"BlineIntensity"},
     .command = "BLINE 2 mm,0 mm\r\nSET GAP {}"},
    {.kind = EditFieldKind::continuousIntensity,
     .name = "continuousIntensity",
     .section = sensors,
     .label = "Continuous Intensity",
     .form = FieldForm::intensity,
     .keys = {"ContinuousIntensity"},
     .command = "GAP 0 mm,0 mm\r\nSET GAP {}"},
};

// One row per kind: continuousIntensity is the last kind, with the value 20, so there must be 21
// rows. A kind added after it has to take its place in this line, or the check no longer covers
// the whole enum.
static_assert(std::size(fields) == std::size_t(EditFieldKind::continuousIntensity) + 1);
// editField takes the kind as an index, so a row out of order would hand one setting's keys and
// command to another. For example, reprintAfterError has the value 17 and must be the row at index
// 17.
static_assert(std::ranges::is_sorted(fields, {}, &EditField::kind));

}

QString EditField::currentDisplayValue(const AllConfig& config) const {
    const Value first = reported(config, 0);
    const Value second = reported(config, 1);
    switch (form) {
    case FieldForm::paperSize: return formatPaperSize(first, second);
    case FieldForm::length: return formatPaper(first, second);
    // Only points use a third key. The reference row has "Reference" there, beside the separate X
    // and Y; the shift row has none.
    case FieldForm::point: return formatReference(reported(config, 2), first, second);
    case FieldForm::sizeOffset: return formatSizeOffset(first, second);
    // The remaining forms show their first key through the row's own format. For the sensor mode
    // that is the label type alone, without the gap's size and offset.
    default: return format(first);
    }
}

QString EditField::prettyStaged(const QString& staged) const {
    // Support can stage texts as well, so a text may have too few parts. Each case below that
    // indexes with brackets checks the size first, and the others use value(), which falls back
    // instead of reading past the end.
    const QStringList part = pieces(staged);
    switch (form) {
    case FieldForm::integer:
    // The unit is added to the whole text: a speed of "4" reads "4 Inch / second", and a shift of
    // "10,-5" reads "10,-5 dot".
    case FieldForm::point: return compose("{} {}", staged, unit);
    // The lock flag is left out: "8|1" reads "8 / 15".
    case FieldForm::darkness: return compose("{} {}", part.value(0, staged), unit);
    case FieldForm::direction: return staged == u"0" || staged == u"1" ? formatDirection(staged) : staged;
    case FieldForm::mirror:
    case FieldForm::onOff: return parseOnOff(staged).value_or(false) ? "On" : "Off";
    case FieldForm::sensorMode:
        // Continuous media is staged as "CONTINUOUS|0|0". Its zeros only fill the places of size
        // and offset, so they are not shown.
        if (part.value(0) == u"CONTINUOUS")
            return "Continuous";
        // "GAP|0.12|0.00" reads "GAP 0.12/0.00 in". With fewer than three parts only the mode is
        // shown.
        return part.size() >= 3 ? compose("{} {}/{} in", part[0], part[1], part[2]) : part.value(0, staged);
    // The unit is staged first but shown last: "inch|4|6" reads "4 × 6 inch".
    case FieldForm::paperSize: return part.size() >= 3 ? compose("{} × {} {}", part[1], part[2], part[0]) : staged;
    case FieldForm::length: return part.size() >= 2 ? compose("{} {}", part[1], part[0]) : staged;
    // "0.12|0.00" reads "Size 0.12 / Offset 0.00 in".
    case FieldForm::sizeOffset: return part.size() >= 2 ? compose("Size {} / Offset {} in", part[0], part[1]) : staged;
    default: return staged;
    }
}

std::span<const EditField> editFields() {
    return fields;
}

// The index is not checked, so the kind must be a real enumerator; names from outside go through
// parseEditFieldKind first. The row lives as long as the program, which lets FieldEditorModel keep
// a reference to it.
const EditField& editField(EditFieldKind kind) {
    return fields[std::size_t(kind)];
}

QString toString(InfoSectionID section) {
    return nameIn(sectionNames, section);
}

std::optional<InfoSectionID> parseInfoSection(const QString& name) {
    return valueIn(sectionNames, name);
}

std::optional<EditFieldKind> parseEditFieldKind(const QString& name) {
    // The match is exact, case included: "speed" is found and "Speed" is not. An unknown name
    // gives no kind.
    const auto* field = std::ranges::find_if(fields, [&](const EditField& row) { return name == row.name; });
    return field == std::end(fields) ? std::nullopt : std::optional(field->kind);
}

}
