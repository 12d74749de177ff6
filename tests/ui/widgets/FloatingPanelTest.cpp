/*
 * Checks a panel controller: one panel for an identifier, no replacement while its content is
 * busy, and a position that is kept on the screen.
 */
#include "kit/Sandbox.h"
#include "ui/widgets/FloatingPanelController.h"

#include <QDialog>

namespace corvane::test {

TEST(FloatingPanels, OnePanelAnIdentifierAndABusyOneIsNeverReplaced) {
    QWidget anchor;
    anchor.show();
    FloatingPanelController panels(&anchor);
    bool isBusy = false;
    const auto show = [&](const QString& key) {
        return panels.show({.id = "upload", .contentKey = key, .title = key, .size = {300, 200}}, [&] {
            return PanelContent{new QWidget, [&] { return isBusy; }};
        });
    };

    show("A");
    const QPointer<QWidget> first = panels.panel("upload");
    EXPECT_TRUE(show("A"));
    isBusy = true;
    EXPECT_FALSE(show("B"));
    // The same panel here also shows that the second request for "A" made no new one.
    EXPECT_EQ(panels.panel("upload"), first);
    EXPECT_EQ(panels.busyPanel(), first);

    isBusy = false;
    auto* sheet = new QDialog(first);
    sheet->open();
    EXPECT_TRUE(show("B"));
    EXPECT_FALSE(sheet->isVisible());
    // Deferred deletion does not happen by itself outside an event loop, so it is forced here. The
    // old panel ends after the new one is registered, the order that the next checks depend on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(panels.panel("upload"), nullptr) << "the old panel's end took the new one's entry";
    EXPECT_EQ(panels.panel("upload")->windowTitle(), "B");

    panels.panel("upload")->close();
    EXPECT_EQ(panels.panel("upload"), nullptr);
}

TEST(FloatingPanels, StayOnTheScreen) {
    const QRect screen(0, 0, 1600, 900);
    const auto placement = FloatingPanelController::placement;
    // Wanted is 24 pixels in from the anchor's top right corner: 100 + 1080 - 600 - 24 = 556, and
    // 100 + 24 = 124.
    EXPECT_EQ(placement({600, 480}, {100, 100, 1080, 680}, screen), QPoint(556, 124));
    // The wanted 1656, 724 is pulled back to 8 pixels from the screen's edges: 1600 - 600 - 8 =
    // 992, and 900 - 480 - 8 = 412.
    EXPECT_EQ(placement({600, 480}, {1200, 700, 1080, 680}, screen), QPoint(992, 412));
    // Too large to fit, a panel keeps its right edge at 1592 and its top at 8, so it runs off to
    // the left and below.
    EXPECT_EQ(placement({2000, 1000}, {100, 100, 1080, 680}, screen), QPoint(-408, 8));
}

}
