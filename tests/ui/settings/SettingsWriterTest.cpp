/*
 * Checks how staged text becomes printer commands, and how staged and reported values are shown,
 * without a window or a printer. tsplCommands turns one field's text into whole lines, or into
 * nothing if a part of it is unusable, and batch does this for the edits of one section.
 * Resolution and last report are passed in because some commands need them: lengths sent in dots,
 * and DIRECTION, which holds two settings in one line.
 */
#include "kit/Printing.h"
#include "ui/settings/model/TSPLSettingsWriter.h"

namespace corvane::test {

using enum EditFieldKind;
using TSPLSettingsWriter::batch;
using TSPLSettingsWriter::tsplCommands;

// Commands that take whole numbers cut the fraction instead of rounding: 12.9 is sent as 12 and
// -2.5 as -2, while the shown text keeps what was staged. Darkness without a second part ends in
// LIMIT DENSITY 1, and with a 2 there it does not.
TEST(SettingsWriter, WritesEachSettingsLinesAndShowsWhatIsStaged) {
    const struct {
        EditFieldKind kind;
        const char* staged;
        const char* lines; // ";" stands for CR LF.
        const char* shown;
    } cases[] = {
        {speed, " 12.9", "SPEED 12;", " 12.9 Inch / second"},
        {darkness, "8", "LIMIT DENSITY 0;DENSITY 8;LIMIT DENSITY 1;", "8 / 15"},
        {darkness, "8|2", "LIMIT DENSITY 0;DENSITY 8;", "8 / 15"},
        {postPrintAction, "cut", "SET CUTTER ON;SET TEAR OFF;SET PEEL OFF;", "cut"},
        {postPrintAction, "TEAR", "SET TEAR ON;SET PEEL OFF;SET CUTTER OFF;", "TEAR"},
        {postPrintAction, "OFF", "SET TEAR OFF;SET PEEL OFF;SET CUTTER OFF;", "OFF"},
        {direction, "0", "DIRECTION 0,1;", "Down (0)"},
        {mirror, "OFF", "DIRECTION 1,0;", "Off"},
        {codePage, "UTF-8", "CODEPAGE UTF-8;", "UTF-8"},
        {countryCode, "049", "COUNTRY 049;", "049"},
        {sensorModeWithValues, "CONTINUOUS|0|0", "GAP 0,0;", "Continuous"},
        {sensorModeWithValues, "BLINE|0.12|0.05", "BLINE 0.12,0.05;", "BLINE 0.12/0.05 in"},
        {paperSize, "mm|100|150", "SIZE 100 mm,150 mm;", "100 × 150 mm"},
        {paperSize, "inch|4||6.50", "SIZE 4,6.50;", "4 × 6.50 inch"},
        {maximumLength, "mm|100", "LIMITFEED 1181.10 dot;", "100 mm"},
        {maximumLength, "inch|4", "LIMITFEED 1200.00 dot;", "4 inch"},
        {reference, "10,-5", "REFERENCE 10,-5;", "10,-5 dot"},
        {shift, "+1,-2.5", "SHIFT 1,-2;", "+1,-2.5 dot"},
        {offset, "-3", "OFFSET -3 dot;", "-3 dot"},
        {ribbon, "yes", "SET RIBBON ON;", "On"},
        {gapSizeOffset, "0.12|0.00", "GAP 0.12,0.00;", "Size 0.12 / Offset 0.00 in"},
        {blineSizeOffset, "0.5|0.1", "BLINE 0.5,0.1;", "Size 0.5 / Offset 0.1 in"},
        {headUpSensor, "NO", "SET HEAD OFF;", "Off"},
        {reprintAfterError, "ON", "SET REPRINT ON;", "On"},
        {gapIntensity, "4", "GAP 2 mm,0 mm;SET GAP 4;", "4"},
        {blineIntensity, "5", "BLINE 2 mm,0 mm;SET GAP 5;", "5"},
        {continuousIntensity, "7", "GAP 0 mm,0 mm;SET GAP 7;", "7"},
    };
    // At 300 dots per inch 100 mm is 100 / 25.4 × 300 = 1181.10 dots. The report fills the half of
    // DIRECTION that is not staged: direction 0 gives 0,1 because Mirror is Yes, and mirror OFF
    // gives 1,0 because the reported direction is 1.
    const TSPLSettingsWriter::Printer printer{300, {{"Mirror", "Yes"}, {"PrintDirection", "1,1"}}};
    for (const auto& [kind, staged, lines, shown] : cases) {
        EXPECT_EQ(tsplCommands(kind, staged, printer), QString(lines).replace(";", "\r\n")) << staged;
        EXPECT_EQ(editField(kind).prettyStaged(staged), shown);
    }
}

// One unusable part drops the whole command, so a paper size of 4 by "six" does not send a width
// alone. Infinity, NaN and lengths too large to send count as unusable too.
TEST(SettingsWriter, UnusableTextYieldsNoCommand) {
    const std::pair<EditFieldKind, const char*> cases[] = {
        {speed, "x"},
        {speed, "1e30"},
        {darkness, "nan|1"},
        {postPrintAction, "CUTTER"},
        {codePage, "inf"},
        {countryCode, "1e999"},
        {sensorModeWithValues, "gap|1|0"},
        {sensorModeWithValues, "BLINE|0.12"},
        {sensorModeWithValues, "GAP|-Infinity|0"},
        {paperSize, "inch|4|six"},
        {paperSize, "inch|4,5|6"},
        {paperSize, "mm|100"},
        {maximumLength, "inch|1e18"},
        {reference, "10,5,3"},
        {gapSizeOffset, "0.12"},
    };
    for (const auto& [kind, staged] : cases)
        EXPECT_EQ(tsplCommands(kind, staged, {}), std::nullopt) << staged;

    for (const EditField& field : editFields()) {
        // A line end or an escape byte would start a second command behind the setting. Such text
        // is refused for each field, even where the part in front would do by itself.
        for (const char* smuggled : {"1\r\nINITIALPRINTER", "1|1|\nCLS", "GAP|1|1\x1b!R", "1,1\n"})
            EXPECT_EQ(tsplCommands(field.kind, smuggled, {}), std::nullopt) << field.name;
    }
}

TEST(SettingsWriter, ABatchHoldsOneSectionAndDirectionAndMirrorBothTakeEffect) {
    const TSPLSettingsWriter::Printer printer{203, {{"Mirror", "OFF"}, {"PrintDirection", "0"}}};
    PendingEdits edits{{"edit.mirror", "ON"}, {"edit.direction", "1"}, {"edit.speed", "fast"}, {"edit.offset", "3"}};
    // Both edits go into one DIRECTION line. As two lines, each would fill its other half from the
    // report, and the second would undo the first. The speed is unusable and the offset belongs to
    // another section, so two edits remain.
    const auto both = batch(InfoSectionID::printSettings, edits, printer);
    EXPECT_EQ(both.text, "DIRECTION 1,1\r\n");
    EXPECT_EQ(both.edits.size(), 2);

    // The line end makes the direction unusable, so its half comes from the report again, which
    // says 0.
    edits["edit.direction"] = "1\n";
    EXPECT_EQ(batch(InfoSectionID::printSettings, edits, printer).text, "DIRECTION 0,1\r\n");
}

// Darkness counts as a step of the scale if it is plain digits up to 15: 08 becomes 8 / 15, while
// 16 and +8 are shown as they came. A missing half shows as a dash, or as 0 for the shift.
TEST(SettingFormats, ShowsWhatTheReportGivesHoweverLittle) {
    const struct {
        EditFieldKind kind;
        AllConfig report;
        const char* shown;
    } cases[] = {
        {speed, {{"Speed", " 4.0 ips\n"}}, "4.0 Inch / second"},
        {speed, {{"Speed", "fast"}}, "—"},
        {darkness, {{"Darkness", "08"}}, "8 / 15"},
        {darkness, {{"Darkness", "16"}}, "16"},
        {darkness, {{"Darkness", "+8"}}, "+8"},
        {direction, {{"PrintDirection", ",1"}}, "Up (1)"},
        {ribbon, {{"Ribbon", "auto"}}, "AUTO"},
        {paperSize, {{"PaperHeight", "6.00"}}, "— × 6.00 in"},
        {maximumLength, {{"MaximumLengthDots", "812"}}, "812 dots"},
        {reference, {{"Reference", "10,20"}, {"ReferenceX", "1"}}, "10,20"},
        {shift, {{"ShiftX", "8"}}, "8, 0"},
        {gapSizeOffset, {{"GapSizeInches", "0.12"}, {"GapSize", "24"}}, "Size 0.12 / Offset —"},
    };
    for (const auto& [kind, report, shown] : cases)
        EXPECT_EQ(editField(kind).currentDisplayValue(report), shown);
    for (const EditField& field : editFields())
        EXPECT_EQ(field.currentDisplayValue({}), "—") << field.name;
}

}
