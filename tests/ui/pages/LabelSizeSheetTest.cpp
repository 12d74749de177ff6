/*
 * Tests the window in which a printer's label sizes are ticked, created and deleted, against the
 * real size store. Each test clicks in the window and then compares what the store holds with what
 * the window says. The fixture shows the window before a test and closes it afterwards.
 */
#include "ui/pages/LabelSizeSheet.h"

#include "kit/ForeignWords.h"
#include "label/LabelSizeStore.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QLineEdit>

namespace corvane::test {

class LabelSizes : public OfflineAppTest {
protected:
    static constexpr char serial[] = "7731R00001E";
    static constexpr char fourBySix[] = "4 x 6\" (102 x 152mm)";

    void SetUp() override { sheet.show(); }
    void TearDown() override {
        sheet.close();
        // Closing can start further work, which has to finish before the services go away.
        settle();
    }

    /// What the form says when Create is clicked.
    QString create(const QString& width, const QString& height) {
        // A refused size leaves the form open, so the next call overwrites its fields instead of
        // opening another. An empty result means that the form has closed and the size was
        // accepted.
        if (!openDialog(sheet))
            click(sheet, "+ Create Custom Label Size");
        const QList<QLineEdit*> fields = openDialog(sheet)->findChildren<QLineEdit*>();
        typeInto(fields[1], width);
        typeInto(fields[2], height);
        click(sheet, "Create");
        return openDialog(sheet) ? visibleText(*openDialog(sheet)) : QString();
    }

    LabelSizeSheet sheet{services, serial, "Shipping"};
};

TEST_F(LabelSizes, TickingEverySizeAgainRemovesThePrintersList) {
    click(sheet, fourBySix);
    // Without a stored list every size is enabled. Unticking one stores the other 19, and ticking
    // it again removes the list instead of storing all the sizes.
    EXPECT_EQ(services.labelSizes.enabledIDs(serial)->size(), 19);
    EXPECT_THAT(visibleText(sheet), HasText("Label sizes updated"));
    click(sheet, fourBySix);
    EXPECT_EQ(services.labelSizes.enabledIDs(serial), std::nullopt);

    EXPECT_THAT(
        visibleText(sheet),
        testing::AllOf(HasText("When you close this window, Corvane asks CUPS to read the sizes again"), NamesNoMac()));

    click(sheet, "Deselect All");
    // An empty list means that no size is enabled, which is different from having no list.
    EXPECT_EQ(services.labelSizes.enabledIDs(serial), QStringList());
    clock.advance(2500ms);
    EXPECT_THAT(visibleText(sheet), Not(HasText("Label sizes updated")));
}

TEST_F(LabelSizes, ACustomSizeIsValidatedCreatedAndDeletedAfterAsking) {
    // "inf" must fail the range check and a decimal comma is refused. Sizes are compared by value,
    // so "4.0" by "6" clashes with the existing 4 x 6.
    for (const auto& [width, height, message] : {std::tuple("inf", "6", "Width must be between 0.5 and 8 inches"),
                                                 {"2,5", "6", "Width must"},
                                                 {"10", "", "Height must be between 0.5 and 12 inches"},
                                                 {"8.01", "4", "Width must"},
                                                 {"4.0", "6", "A label size of 4 x 6” already exists."}})
        EXPECT_THAT(create(width, height), HasText(message));
    screenshot(*openDialog(sheet), "label-size-form");

    // Spaces and the trailing zero are removed, so 7.50 is stored under the name 7.5x12.
    EXPECT_EQ(create(" 7.50 ", "12"), "");
    EXPECT_THAT(services.labelSizes.allSizes(), Contains(testing::Field(&LabelSize::name, "7.5x12")));
    screenshot(sheet, "label-sizes");

    click(sheet, "Delete custom label");
    // After Cancel the delete button must still be there for the second click, so asking alone
    // deletes nothing.
    click(sheet, "Cancel");
    click(sheet, "Delete custom label");
    click(sheet, "Delete");
    EXPECT_THAT(services.labelSizes.allSizes(), Not(Contains(testing::Field(&LabelSize::name, "7.5x12"))));
    EXPECT_FALSE(findButton(sheet, "Delete custom label"));
}

TEST_F(LabelSizes, AFailedWriteIsShownWithTheStoredStateAndTouchesNoQueue) {
    // With a file where the folder was, the store can no longer write. This is done after the
    // window has opened, so the failure comes at the click.
    QDir(paths.support).removeRecursively();
    writeFile(paths.support, "a file in the folder's place");
    click(sheet, fourBySix);
    // The click unticked the size, and the failed write has to tick it again because the store
    // still has it enabled.
    EXPECT_TRUE(findButton(sheet, fourBySix)->isChecked());
    EXPECT_THAT(visibleText(sheet), HasText("could not be saved"));

    click(sheet, "Close");
    settle();
    // Closing after a failed write runs no command-line tool, as no stored size has changed.
    EXPECT_THAT(tools.commandLines(), IsEmpty());
}

}
