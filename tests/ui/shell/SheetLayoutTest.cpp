/*
 * Checks where sheets open and whether they can be closed, first on plain rectangles and then on
 * real widgets. The two SheetPlacement tests feed sheetPlacement and wholeRowsHeight tables of
 * numbers, with no window involved. The SheetLayout tests show the application's sheets over a
 * main window nearly as large as the screen, let pending work run with settle(), and then measure
 * frames, count Close buttons and look for cards that the list's edge cuts.
 */
#include "ui/guides/FirmwareUploadSheet.h"
#include "ui/network/ReconnectSheet.h"
#include "ui/pages/LabelSizeSheet.h"
#include "ui/settings/MoreSettingsSheet.h"
#include "ui/support/RemoteTroubleshootingSheet.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/FloatingPanelController.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/SheetPlacement.h"
#include "ui/widgets/fakes/OfflineAppTest.h"
#include "ui/widgets/fakes/Screen.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTest>

namespace corvane::test {

namespace {

constexpr char serial[] = "7731R00001E";
// Shared by the chooser case in the table and by the panel that the firmware chooser is later
// opened over, so both are measured over the same size.
constexpr QSize firmwarePanel(560, 540);

/// The visible buttons titled "Close": every tab of a sheet keeps a way out in sight.
qsizetype closeButtons(const QWidget& sheet) {
    // The search goes down through every level of children, and isVisible() is false for a button
    // on a tab page that is not in front. A Close on a hidden page therefore does not count.
    const QList<QAbstractButton*> buttons = sheet.findChildren<QAbstractButton*>();
    return std::ranges::count_if(
        buttons, [](const QAbstractButton* button) { return button->isVisible() && button->text() == "Close"; });
}

}

// A sheet is centred on its owner, then pushed back inside the main window if it fits there, and
// otherwise kept on the screen. The 700 by 650 sheet centres at x 926 - 50 = 876 and would end at
// 1576, past the main window's right edge at 1550, so x becomes 850; its y of -11 becomes the main
// window's top, 50. The 1000 wide sheet cannot fit an 800 wide main window, so it stays centred at
// 400 - 100 = 300.
TEST(SheetPlacement, CentredOverItsWindowAndInsideTheMainOneWhereItFits) {
    const QRect screen(0, 0, 1600, 1100);
    const QRect main(50, 50, 1500, 900);
    const QRect settings(926, 74, 600, 480); // A panel at the main window's top right.
    const struct {
        const char* what;
        QSize sheet;
        SheetRoom room;
        QPoint expected;
    } cases[] = {
        {"an alert over a panel", {380, 150}, {settings, main, screen}, {1036, 239}},
        {"a sheet of the main window", {540, 540}, {main, main, screen}, {530, 230}},
        {"wider than its panel, past the main window's right edge", {700, 650}, {settings, main, screen}, {850, 50}},
        {"a file chooser over the firmware panel", {780, 480}, {{966, 74, 560, 520}, main, screen}, {770, 94}},
        {"wider than the main window", {1000, 300}, {{400, 50, 800, 600}, {400, 50, 800, 600}, screen}, {300, 200}},
        {"larger than the screen", {1700, 1200}, {settings, main, screen}, {0, 0}},
    };
    for (const auto& [what, sheet, room, expected] : cases)
        EXPECT_EQ(sheetPlacement(sheet, room), expected) << what;
}

// The height is the last row end that the room still holds: 300 fits exactly, while 299 falls back
// to 200. A room of 40 is smaller than the first row and still gives 100, so a list with rows
// shows at least one; no rows give 0.
TEST(SheetPlacement, AListEndsOnARowsEdge) {
    const QList<int> ends{100, 200, 300};
    const struct {
        QList<int> ends;
        int room, expected;
    } cases[] = {{ends, 350, 300}, {ends, 300, 300}, {ends, 299, 200}, {ends, 150, 100}, {ends, 40, 100}, {{}, 10, 0}};
    for (const auto& [rowEnds, room, expected] : cases)
        EXPECT_EQ(wholeRowsHeight(rowEnds, room), expected) << room;
}

/// The sheets over a main window that fills the test's screen, each opened as the application opens it.
class SheetLayout : public OfflineAppTest {
protected:
    // The window stops 10 pixels short of the screen's right and bottom edges, so a sheet that is
    // held to the screen but not to the main window can still be told apart.
    void SetUp() override {
        main.setGeometry(main.screen()->availableGeometry().adjusted(0, 0, -10, -10));
        main.show();
    }

    // Stands in for a real panel with an empty widget of the given size, since the placement tests
    // need its geometry and not its content. The id is the same each time, so a caller closes one
    // panel before it asks for the next.
    QWidget& panel(QSize size) {
        panels.show({.id = "panel", .title = "Panel", .size = size}, [] { return PanelContent{new QWidget}; });
        return *panels.panel("panel");
    }

    // Compares frames, which include the title bar and borders where the window system draws them,
    // so a sheet whose content fits but whose frame sticks out fails.
    void expectWholeInside(const QWidget& sheet, const char* what) const {
        EXPECT_TRUE(main.frameGeometry().contains(sheet.frameGeometry()))
            << what << ": " << qPrintable(QDebug::toString(sheet.frameGeometry())) << " over "
            << qPrintable(QDebug::toString(main.frameGeometry()));
    }

    // Declared before the controller that keeps its address: members are destroyed in reverse
    // order, so the panels go while their main window still exists.
    QWidget main;
    FloatingPanelController panels{&main};
};

TEST_F(SheetLayout, EverySheetOpensInsideTheMainWindowWithAClose) {
    const InstalledPrinter printer = addUSBQueue(serial);
    const UnsetPrinter unset{.model = "7731W", .connectionType = "WiFi", .serialNumber = "7731W00001W"};
    const struct {
        const char* what;
        QSize owner;
        std::function<QDialog*()> make;
    } sheets[] = {
        {"Label Sizes", MoreSettingsSheet::panelSize,
         [&] { return new LabelSizeSheet(services, serial, printer.displayName); }},
        {"network set-up", MoreSettingsSheet::panelSize,
         [&] { return new ReconnectSheet(services, unset, SetupOccasion::again); }},
        {"file chooser", firmwarePanel, [&] { return FileChooser::make(nullptr, "Choose"); }},
    };
    // Each sheet gets an owner of the size it has in the table and is opened through a
    // SheetPresenter, then dismissed and its panel closed before the next case.
    for (const auto& [what, owner, make] : sheets) {
        QWidget& window = panel(owner);
        SheetPresenter presenter(&window, make, [] {});
        presenter.present(true);
        settle();
        expectWholeInside(*presenter.dialog(), what);
        // The count of Close buttons is for the application's own sheets; a QFileDialog is checked
        // for its place alone.
        if (!qobject_cast<QFileDialog*>(presenter.dialog()))
            EXPECT_GE(closeButtons(*presenter.dialog()), 1) << what;
        presenter.present(false);
        panels.close("panel");
    }

    // Its own chooser, made over it as the firmware panel makes it.
    QWidget& firmware = panel(firmwarePanel);
    QFileDialog* chooser = FileChooser::make(&firmware, "Select firmware (.bin)");
    chooser->open();
    expectWholeInside(*chooser, "the firmware panel's chooser");
    chooser->reject();
}

TEST_F(SheetLayout, EachTabOfTheNetworkSetUpAndTheFirmwarePanelHaveAClose) {
    for (const QString& connection : {"WiFi", "Ethernet"}) {
        ReconnectSheet sheet(services, {.model = "7731W", .connectionType = connection, .serialNumber = "7731W00001W"},
                             SetupOccasion::again);
        sheet.show();
        auto* tabs = sheet.findChild<QTabBar*>();
        ASSERT_TRUE(tabs);
        for (int tab = 0; tab < tabs->count(); ++tab) {
            // A real click in the middle of the tab, in the tab bar's own coordinates, switches
            // pages the way a user does. The count after it then covers the page now in front.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
            settle();
            EXPECT_GE(closeButtons(sheet), 1) << qPrintable(connection) << " " << qPrintable(tabs->tabText(tab));
        }
        // The address tabs' reads, which find no printer, end before the sheet does.
        for (int second = 0; second < 60; ++second) {
            // Time moves in single seconds with a settle() after each, so work that one timer
            // starts can run, and set its own next timer, before the clock moves on.
            clock.advance(1s);
            settle();
        }
    }
    FirmwareUploadSheet upload(services, addUSBQueue(serial));
    upload.show();
    EXPECT_GE(closeButtons(upload), 1);
    RemoteTroubleshootingSheet liveDiagnostics(services.liveDiagnostics);
    liveDiagnostics.show();
    EXPECT_GE(closeButtons(liveDiagnostics), 1);
}

TEST_F(SheetLayout, LabelSizesShowEveryCardWholeOrEndOnACardsEdge) {
    LabelSizeSheet sheet(services, serial, "Shipping");
    sheet.show();
    settle();
    EXPECT_LE(sheet.frameGeometry().height(), sheet.screen()->availableGeometry().height());
    auto* list = sheet.findChild<QScrollArea*>();
    ASSERT_TRUE(list);
    // Everything below is measured in the viewport's coordinates, which are what the user sees of
    // the scrolled list.
    const QRect shown = list->viewport()->rect();
    int cut = 0;
    int whole = 0;
    for (const QWidget* card : list->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The list's widget may hold direct children that are no cards, and those may be cut
        // without failing the test.
        if (!dynamic_cast<const Card*>(card))
            continue;
        // A card inside the viewport is whole, one that overlaps its edge is cut, and one scrolled
        // fully out of sight is neither. In a viewport 300 high, a card 100 high is cut at y 250
        // but not counted at y 300.
        const QRect place(card->mapTo(list->viewport(), QPoint()), card->size());
        if (shown.contains(place))
            ++whole;
        else if (shown.intersects(place))
            ++cut;
    }
    // Without this, a list that shows no cards at all would pass the next check with nothing cut.
    EXPECT_GT(whole, 2);
    EXPECT_EQ(cut, 0) << "of " << whole << " whole cards, in a list " << shown.height() << " high";
    screenshot(sheet, "label-sizes-fitted");
}

}
