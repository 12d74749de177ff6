/// A settings window on screen, and the steps in it that take a person several clicks.
#pragma once

#include "ui/settings/MoreSettingsSheet.h"
#include "ui/settings/model/MoreSettingsModel.h"
#include "ui/widgets/fakes/Screen.h"

namespace corvane::test {

[[nodiscard]] std::unique_ptr<MoreSettingsSheet> openSettings(AppServices services, const InstalledPrinter& printer,
                                                              const QString& tab = "Settings");

/// Clicks the segment with that title, in the window or the dialog over it.
void chooseSegment(const QWidget& window, const QString& title);

/// Chooses an item of a tile's corner menu.
void chooseFromMenu(const QWidget& window, const QString& item);

/// Drags files onto the raw print sheet's text area. False when it refuses them.
bool dropFiles(const QWidget& window, const QStringList& paths);

struct Entry {
    QString choice;      // The title of a menu entry or of a unit.
    QStringList numbers; // From left to right.
};

/// Fills in the editor that is open.
void enter(const QWidget& window, const Entry& entry);

/// Opens the setting's editor, fills it in and clicks OK.
void edit(const QWidget& window, EditFieldKind kind, const Entry& entry);

}
