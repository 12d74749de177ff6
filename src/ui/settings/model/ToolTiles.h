/// The tiles of the Tools tab as one table: what each says, when it can be used and what it does.
#pragma once

#include "ui/settings/model/PrinterTools.h"

#include <span>

namespace corvane {

using ToolAction = void (*)(const PrinterTools& tools);

struct ToolMenuItem {
    const char* title;
    ToolAction action;
};

struct ToolTile {
    /// An interface that the tile sets up, and the signs that a printer has it.
    struct Interface {
        QChar serialEnding;
        QString PrinterLookupEntry::*enabled;
        const char* connectionType = nullptr;
    };

    int number; // Shown on the tile, for support to refer to.
    const char* icon;
    const char* label;
    const char* help;
    const char* driverlessHelp = nullptr; // Why it cannot be used on a Bluetooth printer without a queue, if so.
    bool requiresConnection = false;
    bool requiresOwnPrinter = false;   // Not for one that another computer shares.
    const char* relayAction = nullptr; // What a computer that shares the printer has to allow.
    std::optional<Interface> interface;
    ToolAction action;

    // The menu in its corner, which can be used even when the tile cannot.
    const char* menuHelp = nullptr;
    std::span<const ToolMenuItem> menu;

    [[nodiscard]] bool isEnabled(const PrinterTools& tools) const;
    [[nodiscard]] QString tooltip(const PrinterTarget& target) const;
};

/// In the order of their numbers.
[[nodiscard]] std::span<const ToolTile> toolTiles();

}
