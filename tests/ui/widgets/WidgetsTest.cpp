/*
 * Drives alerts and a text area through real key presses and clicks, then draws the icons and a
 * sample of the controls in the light and the dark theme. The alert and theme tests also save
 * pictures, which are not compared with anything: the checks are on recorded actions, open dialogs
 * and icons that load.
 */
#include "kit/Sandbox.h"
#include "ui/widgets/ActionTile.h"
#include "ui/widgets/Card.h"
#include "ui/widgets/Fields.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/SegmentedControl.h"
#include "ui/widgets/Sheet.h"
#include "ui/widgets/Symbol.h"
#include "ui/widgets/fakes/Screen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

namespace corvane::test {

TEST(Alerts, OnlyTheChosenButtonActsAndEscapeCancels) {
    AlertModel alerts;
    QWidget window;
    new AlertPresenter(alerts, &window);
    window.show();
    // The buttons' actions write here, so the list shows which of them ran, in what order and how
    // often.
    QStringList done;
    const auto ask = [&] {
        alerts.show({"Delete Printer",
                     "<b>Shipping</b> will be removed from this Mac. The printer itself is not changed.",
                     {{"Cancel", AlertButton::Role::cancel, [&] { done += "cancelled"; }},
                      {"Delete", AlertButton::Role::destructive, [&] { done += "deleted"; }}}});
    };

    ask();
    screenshot(*openDialog(window), "alert");
    QTest::keyClick(openDialog(window), Qt::Key_Return);
    EXPECT_THAT(done, IsEmpty()) << "a destructive button is never the default";
    // Escape runs the action of the button with the cancel role, which gives the first entry of
    // the list below.
    QTest::keyClick(openDialog(window), Qt::Key_Escape);
    ask();
    // The second request comes while the first alert is still open. One click then adds a single
    // "deleted", and the alert asked for first adds nothing.
    ask();
    click(window, "Delete");
    EXPECT_THAT(done, ElementsAre("cancelled", "deleted"));

    ask();
    alerts.dismiss(); // As support does.
    EXPECT_EQ(openDialog(window), nullptr);
}

TEST(Fields, ShowingTheModelsTextIsNotAnEdit) {
    QStringList edits;
    TextArea area([&](const QString& text) { edits += text; });
    area.display("SIZE 4,6\r\nCLS");
    EXPECT_THAT(edits, IsEmpty());
    QTest::keyClicks(&area, "!");
    // One key gives one edit with the whole text. The CR LF of the model's text comes back
    // unchanged, and the typed character lands at the end, so displaying a text must leave the
    // cursor there.
    EXPECT_THAT(edits, ElementsAre("SIZE 4,6\r\nCLS!"));
}

// Every icon must load; the picture is for looking at after a change to the theme.
TEST(Theme, DrawsEveryIconAndControlOnBothPalettes) {
    for (const auto scheme : {VelmoraTheme::Scheme::light, VelmoraTheme::Scheme::dark}) {
        // The palette is installed before this round's widgets are made. Those of the round before
        // are gone by then, as their window ends with the loop's body.
        VelmoraTheme::install(scheme);
        auto* icons = new QGridLayout;
        for (const QFileInfo& icon : QDir(":/icons").entryInfoList()) {
            ASSERT_FALSE(Symbol::picture(icon.filePath(), 24, 1).isNull()) << icon.fileName();
            // Rows of 18: the 19th icon finds a count of 18 and goes to row 1, column 0. The
            // complete base name drops just the last suffix, so that a dotted name such as
            // "arrow.clockwise" stays whole.
            icons->addWidget(new Symbol(icon.completeBaseName(), 28), icons->count() / 18, icons->count() % 18);
        }
        auto* logo = new QLabel;
        logo->setPixmap(Symbol::picture(":/velmora-logo.svg", 45, 2));
        auto* choices = new QComboBox;
        choices->addItem("Black mark");
        auto* ticked = new QCheckBox("Share");
        ticked->setChecked(true);
        auto* chosen = new QRadioButton("DHCP");
        chosen->setChecked(true);
        auto* progress = new QProgressBar;
        progress->setValue(40);

        QWidget window;
        // The layout hands its widgets to the window, which deletes them. Until this call the ones
        // made above have no owner.
        window.setLayout(column(
            {new Card(row({logo}, {.margins = {16, 10}}), CardLook::band(Tone::velmoraHeader)), icons,
             row({new Button("Cancel"), new Button("Save", {.kind = Button::Kind::primary}),
                  new Button("Refresh", {.symbol = "arrow.clockwise", .style = Type::caption}),
                  new Button("Dismiss", {.kind = Button::Kind::borderless}), new TextField("Name", [](auto) {}),
                  choices}),
             row({new ActionTile("ruler", "Calibrate\nLabel", {}),
                  new SegmentedControl({"Tools", "Settings"}, [](int) {}), ticked, chosen, new QRadioButton("Static"),
                  progress}),
             new Banner(CardLook::tinted(Tone::orange), column({new Label("A warning", Type::headline),
                                                                new Label("Why", Type::callout, Tone::secondary)}))},
            {.spacing = 12, .margins = 16}));
        window.show();
        screenshot(window, scheme == VelmoraTheme::Scheme::dark ? "theme-dark" : "theme-light");
    }
}

}
