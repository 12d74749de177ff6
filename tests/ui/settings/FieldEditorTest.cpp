/*
 * Checks how a settings field is edited, from the value an editor starts with to the text that is
 * staged for saving. The first test works on the editor's model alone, the others go through the
 * dialog in a settings window, and they all read the outcome from that window's StagedEdits.
 * Staged edits outlive the editor that made them, so tests that run through a table discard the
 * field's section before each case.
 */
#include "ui/settings/fakes/SettingsWindow.h"
#include "ui/settings/model/FieldEditorModel.h"
#include "ui/widgets/fakes/OfflineAppTest.h"

#include <QTest>

namespace corvane::test {

namespace {

using testing::AllOf;
using enum EditFieldKind;

class FieldEditorTest : public OfflineAppTest {
protected:
    std::unique_ptr<MoreSettingsSheet> window = openSettings(services, addNetworkQueue("7731R00001E", "10.0.0.5"));
    // Taken from the window's model, so window has to be declared, and thereby built, first.
    const std::shared_ptr<StagedEdits> edits = window->model().edits;
};

TEST_F(FieldEditorTest, StartsFromTheReportOrFromADefault) {
    const struct {
        EditFieldKind kind;
        AllConfig report;
        const char* currentLine;
        const char* staged; // By OK, with nothing touched; empty when OK is disabled.
    } cases[] = {
        {speed, {{"Speed", "4.0 ips"}}, "Current: 4.0 Inch / second", "4.0"},
        {speed, {}, "", ""},
        {darkness, {{"Darkness", "8"}}, "Current: 8 / 15", "8|1"},
        {postPrintAction, {}, "", "TEAR"},
        {postPrintAction, {{"PostPrintAction", "Rewind"}}, "Current: Rewind", ""},
        {direction, {{"PrintDirection", "0,1"}}, "Current: 0", "0"},
        {direction, {}, "Current: 1", "1"},
        {ribbon, {{"Ribbon", " yes "}}, "Current: yes", "ON"},
        {mirror, {{"Mirror", "maybe"}}, "Current: maybe", "OFF"},
        {headUpSensor, {{"HeadUpSensor", "NO"}}, "Current: NO", "OFF"},
        {reprintAfterError, {}, "", "ON"},
        {sensorModeWithValues, {}, "Current sensor mode: —", "GAP|0.00|0.00"},
        {sensorModeWithValues, {{"LabelType", "Continuous"}}, "Current sensor mode: Continuous", "CONTINUOUS|0|0"},
        {paperSize, {{"PaperWidth", "4.00"}}, "", ""},
        {paperSize, {{"PaperWidth", ""}, {"PaperHeight", "6.00"}}, "Current: — × 6.00 in", ""},
        {maximumLength, {{"MaximumLength", "10.00"}}, "Current: 10.00 in", "inch|10.00"},
        {reference, {{"ReferenceX", "1"}, {"ReferenceY", "2"}}, "", ""},
        {shift, {{"ShiftX", ""}, {"ShiftY", "12"}}, "Current: 0, 12 dot", "0,12"},
        {offset, {}, "", "0"},
        {gapSizeOffset, {{"GapSizeInches", "0.120"}}, "Current: Size 0.120 / Offset — in", ""},
    };
    for (const auto& [kind, report, currentLine, staged] : cases) {
        // Several cases use the same field: the 4.0 staged by the first one would otherwise still
        // be there when the second expects nothing.
        edits->discard(editField(kind).section);
        FieldEditorModel editor(kind, {203, report}, edits);
        EXPECT_EQ(editor.currentLine(), currentLine);
        // Commits the start value untouched. An incomplete one stages nothing, such as a paper
        // size with a height of 6.00 and no width.
        editor.commit();
        EXPECT_EQ(edits->staged(kind).value_or(""), staged) << editor.field.name;
    }
}

// One bad part refuses the whole entry: a reference of 10 and 1.5 stages nothing, not even the 10.
TEST_F(FieldEditorTest, StagesOnlyWhatCanBeSentAndStagesItTrimmed) {
    const struct {
        EditFieldKind kind;
        Entry entry;
        const char* staged;
    } cases[] = {
        {speed, {{}, {" 12.5 "}}, "12.5"},
        {speed, {{}, {"inf"}}, ""},
        {speed, {{}, {"1e30"}}, ""},
        {codePage, {{}, {"1e30"}}, ""},
        {reference, {{}, {" 10", "-5 "}}, "10,-5"},
        {reference, {{}, {"10", "1.5"}}, ""},
        {maximumLength, {"mm", {" 300 "}}, "mm|300"},
        {paperSize, {"inch", {"4,5", "6"}}, ""},
        {sensorModeWithValues, {"Black mark", {"0.25", "x"}}, ""},
    };
    for (const auto& [kind, entry, staged] : cases) {
        edits->discard(editField(kind).section);
        edits->openEditor(kind);
        enter(*window, entry);
        EXPECT_EQ(findButton(*window, "OK")->isEnabled(), *staged != 0) << entry.numbers.join(u' ');
        // Return is pressed even where OK is disabled, because the key must not get round the
        // check that the button shows.
        QTest::keyClick(openDialog(*window), Qt::Key_Return);
        EXPECT_EQ(edits->staged(kind).value_or(""), staged);
    }
    EXPECT_TRUE(window->isVisible()) << "Return in the editor is not for the window's Close button";
}

TEST_F(FieldEditorTest, ReopensWithTheStagedValueConvertsUnitsAndStagesNothingOnClose) {
    edits->stage(paperSize, "mm|101.6|152.4");
    click(*window, "Edit Paper Size");
    EXPECT_THAT(visibleText(*openDialog(*window)), AllOf(HasText("101.6\n"), HasText("152.4\n")));
    chooseSegment(*window, "inch");
    QTest::keyClick(openDialog(*window), Qt::Key_Escape);
    EXPECT_EQ(edits->editingField(), std::nullopt);
    EXPECT_EQ(edits->staged(paperSize), "mm|101.6|152.4");

    // The same change of unit as before, but confirmed this time: 101.6 / 25.4 gives 4.00 and
    // 152.4 / 25.4 gives 6.00.
    edit(*window, paperSize, {"inch"});
    EXPECT_EQ(edits->staged(paperSize), "inch|4.00|6.00");
}

TEST_F(FieldEditorTest, TheDarknessLockStagesAtOnceButOnlyWithANumber) {
    click(*window, "Edit Darkness (Density)");
    click(*window, "Lock darkness after saving");
    // Without a number there is nothing that the lock could be staged with.
    EXPECT_EQ(edits->staged(darkness), std::nullopt);
    enter(*window, {{}, {" 9 "}});
    click(*window, "Lock darkness after saving");
    EXPECT_EQ(edits->staged(darkness), "9|1");
    // Unlocking is staged at once as well, without OK, which is why the reopened editor shows the
    // lock off.
    click(*window, "Lock darkness after saving");
    click(*window, "Close");

    click(*window, "Edit Darkness (Density)");
    EXPECT_FALSE(findButton(*window, "Lock darkness after saving")->isChecked());
}

}

}
