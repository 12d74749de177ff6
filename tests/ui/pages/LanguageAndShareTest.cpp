/*
 * Tests two per-queue settings views that save in opposite ways: the language row collects edits
 * in a draft until Save is clicked, while the share tab stores each switch at once. Both are built
 * from a queue address and store under a key taken from it. Failed writes are forced by blocking
 * the store's folder, and the views must then show what is stored, not what was clicked.
 */
#include "kit/ForeignWords.h"
#include "label/QueueLanguageStore.h"
#include "ui/pages/PrintShareTab.h"
#include "ui/pages/PrinterLanguageRow.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTest>

namespace corvane::test {

namespace {

using testing::AllOf;
using testing::IsSupersetOf;

constexpr char engineURI[] = "ipp://localhost:6311/ipp/print/7731R00001E/usb";
// The part of the address after /ipp/print/: the serial number and the connection. Settings are
// stored and logged under it.
constexpr char key[] = "7731R00001E/usb";

using LanguageRowTest = OfflineAppTest;
using PrintShareTabTest = OfflineAppTest;

/// Also for root, who may write into any folder.
void makeUnwritable(const QString& path) {
    const QString folder = QFileInfo(path).path();
    // The folder and all that it holds go first, as a file cannot take the name while the folder
    // exists. Earlier saved settings are lost from disk as well.
    QDir(folder).removeRecursively();
    writeFile(folder, "a file in the folder's place");
}

TEST_F(LanguageRowTest, EditsStayInTheDraftUntilSaved) {
    const QString path = QueueLanguageStore::path(paths);
    PrinterLanguageRow row(paths, engineURI, 130);
    row.show();
    EXPECT_FALSE(findButton(row, "Save")->isEnabled());

    click(row, "Advanced ZPL options");
    screenshot(*openDialog(row), "language-options-unset");
    click(row, "Set");
    // Choosing Set starts from a darkness of 20, within a range of 0 to 30.
    EXPECT_EQ(row.findChild<QSpinBox*>()->text(), "20  (0–30)");
    const QList<QComboBox*> pickers = row.findChildren<QComboBox*>();
    EXPECT_EQ(pickers[1]->findText("Off"), -1);
    QTest::keyClicks(pickers[0], "Black");
    QTest::keyClick(pickers[1], Qt::Key_Down);
    screenshot(*openDialog(row), "language-options");
    click(row, "Done");
    row.findChild<QTabBar*>()->setCurrentIndex(0);
    // Even after the options are closed with Done and the language is switched, nothing has been
    // written.
    EXPECT_THAT(QueueLanguageStore::loadAll(path), IsEmpty());

    click(row, "Save");
    // The darkness of 20 set under ZPL is stored as 15 for TSPL, while the black mark setting is
    // carried over unchanged.
    EXPECT_EQ(QueueLanguageStore::options(key, path),
              (QueueLanguageOptions{PrinterLanguage::tspl, 15, MediaMode::blackMark, true}));
    EXPECT_THAT(visibleText(row), HasText("Saved — used from the next print job."));
    EXPECT_FALSE(findButton(row, "Save")->isEnabled());

    click(row, "Advanced TSPL options");
    // Resetting is also only a draft change until Save. The log then reads "printer" for each
    // option, meaning that the printer's own setting applies.
    click(row, "Reset to printer settings");
    click(row, "Done");
    click(row, "Save");
    EXPECT_THAT(log.messages(), IsSupersetOf({"7731R00001E/usb: TSPL darkness=15 media=blackMark tear=on",
                                              "7731R00001E/usb: TSPL darkness=printer media=printer tear=printer"}));
}

TEST_F(LanguageRowTest, AFailedWriteSaysSoAndShowsWhatIsStored) {
    // Blocked before the row is created, so it starts with nothing stored and Save is its first
    // write.
    makeUnwritable(QueueLanguageStore::path(paths));
    PrinterLanguageRow row(paths, engineURI, 130);
    row.show();
    row.findChild<QTabBar*>()->setCurrentIndex(0);
    click(row, "Save");
    EXPECT_THAT(visibleText(row), AllOf(HasText("Could not save"), Not(HasText("Saved"))));
    // The ZPL button shows that the row has gone back from the chosen language to the one in
    // effect.
    EXPECT_TRUE(findButton(row, "Advanced ZPL options"));
}

TEST_F(PrintShareTabTest, EachSwitchIsStoredAtOnceAndAFailedWriteIsShown) {
    PrintShareTab tab(services, engineURI);
    tab.resize(600, 385);
    tab.show();
    EXPECT_THAT(visibleText(tab), AllOf(HasText("print to it through this computer."), NamesNoMac()));
    click(tab, "Identify Printer");
    click(tab, "Calibrate Label");
    click(tab, "Share this printer for printing");
    // The actions were clicked as identify, then calibrate, but are stored in alphabetical order,
    // so the click order does not matter.
    EXPECT_EQ(services.shareSettings.setting(key), (ShareSetting{false, {"calibrate", "identify"}}));
    EXPECT_THAT(log.messages(), Contains(R"(7731R00001E/usb: print=false allowed=["calibrate", "identify"])"));
    // Turning sharing off keeps the ticks and only disables them, so the choices are still there
    // when it is turned on again.
    EXPECT_TRUE(findButton(tab, "Identify Printer")->isChecked());
    EXPECT_FALSE(findButton(tab, "Identify Printer")->isEnabled());

    // Sharing is turned on while writing still works, so the click that fails is the one that
    // turns it off. The switch has to return to on, as that is the last stored state.
    click(tab, "Share this printer for printing");
    makeUnwritable(services.shareSettings.path());
    click(tab, "Share this printer for printing");
    EXPECT_THAT(visibleText(tab), HasText("could not be saved"));
    EXPECT_TRUE(findButton(tab, "Share this printer for printing")->isChecked()) << "it is still shared";
    screenshot(tab, "print-share-failed");
}

TEST_F(PrintShareTabTest, OtherQueuesGetAnExplanationInPlaceOfSwitches) {
    // Only a queue on this computer whose address ends in the connection gets switches. The second
    // address lacks "/usb" and is treated like a plain socket queue; the third has it but names
    // another host, which the explanation then mentions.
    const std::pair<const char*, const char*> cases[] = {
        {"socket://10.0.0.5:9100", "uses the older PPD driver."},
        {"ipp://localhost:6311/ipp/print/7731R00001E", "uses the older PPD driver."},
        {"ipp://packing.local:6311/ipp/print/7731R00001E/usb", "shared to this computer by packing.local."},
    };
    for (const auto& [uri, explanation] : cases) {
        PrintShareTab tab(services, uri);
        tab.show();
        EXPECT_THAT(visibleText(tab), AllOf(HasText(explanation), Not(HasText("Identify Printer")), NamesNoMac()));
    }
}

}

}
