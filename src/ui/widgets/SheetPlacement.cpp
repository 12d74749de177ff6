#include "ui/widgets/SheetPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace corvane {

namespace {

/// Kept clear at the screen's edges, where a panel or a dock may be.
constexpr int screenMargin = 8;
/// What a desktop's title bar and frame may take, which a window learns only once it is shown.
constexpr int frameAllowance = 40;

/// Keeps [start, start + length) inside [low, low + room), or at `low` when it does not fit.
int keptWithin(int start, int length, int low, int room) {
    return std::max(std::min(start, low + room - length), low);
}

/// The outermost window under `widget`: the application's main window for its panels and their sheets.
const QWidget& mainWindowOf(const QWidget& widget) {
    const QWidget* main = widget.window();
    while (main->parentWidget())
        main = main->parentWidget()->window();
    return *main;
}

int placed(int centred, int length, std::pair<int, int> main, std::pair<int, int> screen) {
    const int onMain = length <= main.second ? keptWithin(centred, length, main.first, main.second) : centred;
    return keptWithin(onMain, length, screen.first, screen.second);
}

}

QPoint sheetPlacement(QSize sheet, const SheetRoom& room) {
    const QPoint centred = room.owner.topLeft() +
                           QPoint((room.owner.width() - sheet.width()) / 2, (room.owner.height() - sheet.height()) / 2);
    return {
        placed(centred.x(), sheet.width(), {room.main.x(), room.main.width()}, {room.screen.x(), room.screen.width()}),
        placed(centred.y(), sheet.height(), {room.main.y(), room.main.height()},
               {room.screen.y(), room.screen.height()})};
}

void placeSheet(QWidget& sheet, const QWidget* owner) {
    if (!owner)
        owner = sheet.parentWidget();
    if (!owner)
        return;
    const QWidget* window = owner->window();
    const QWidget* main = &mainWindowOf(*owner);
    if (!sheet.testAttribute(Qt::WA_Resized))
        sheet.adjustSize(); // As showing it would, so that its size is known here.
    // Its frame is not known before it is shown: the desktop gives it the one that its owner has. A move before it
    // is shown places what lies within the frame.
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QPoint corner =
        sheetPlacement(sheet.size().grownBy(margins), {.owner = frame,
                                                       .main = main->frameGeometry(),
                                                       .screen = window->screen()->availableGeometry().marginsRemoved(
                                                           {screenMargin, screenMargin, screenMargin, screenMargin})});
    sheet.move(corner + QPoint(margins.left(), margins.top()));
}

int wholeRowsHeight(const QList<int>& rowEnds, int room) {
    if (rowEnds.isEmpty())
        return 0;
    const auto fits = std::ranges::upper_bound(rowEnds, room);
    return fits == rowEnds.cbegin() ? rowEnds.first() : *std::prev(fits);
}

int sheetRoom(const QWidget& sheet) {
    const int screen = sheet.screen()->availableGeometry().height() - 2 * screenMargin - frameAllowance;
    const QWidget* owner = sheet.parentWidget();
    return owner ? std::min(screen, mainWindowOf(*owner).frameGeometry().height()) : screen;
}

}
