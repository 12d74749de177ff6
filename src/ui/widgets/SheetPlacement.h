/// Where a sheet, an alert or a file chooser goes when it opens: centred over the window that it belongs to, and kept
/// inside the application's main window where it fits, so that it does not hang past that window's edge onto whatever
/// lies beside it; inside the screen always. GUI thread.
#pragma once

#include <QList>
#include <QRect>

class QWidget;

namespace corvane {

struct SheetRoom {
    QRect owner;  // The window that the sheet belongs to, such as a settings panel.
    QRect main;   // The outermost window under it; the same as `owner` for a sheet of the main window.
    QRect screen; // What the desktop leaves free.
};

/// The top left corner of a sheet of that size. On an axis where it is larger than the main window it is centred over
/// the owner and kept on the screen; where it is larger than the screen too, its top left corner stays in sight.
[[nodiscard]] QPoint sheetPlacement(QSize sheet, const SheetRoom& room);

/// Moves `sheet` there before it is shown, over `owner`'s window, or over `sheet`'s parent's when `owner` is null.
/// A sheet with neither is left where the system puts it.
void placeSheet(QWidget& sheet, const QWidget* owner = nullptr);

/// How tall a list of rows may be shown in `room` pixels, given where each row ends (from the list's top, in order):
/// the whole list when it fits, else down to the last row that fits whole, so that no row is cut across and the rest
/// is plainly below the edge; the first row's end when not even that fits.
[[nodiscard]] int wholeRowsHeight(const QList<int>& rowEnds, int room);

/// The height that a sheet may take: that of the main window under it, so that it stays inside, or of the screen
/// less margins and room for the sheet's frame when that is less or the sheet has no window under it yet.
[[nodiscard]] int sheetRoom(const QWidget& sheet);

}
