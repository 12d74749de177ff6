/// The Tools tab. A tile that was pressed is busy for a moment, so that a double click does its work once.
#pragma once

#include "ui/settings/model/ToolTiles.h"

namespace corvane {

class ToolsTabModel : public ViewModel {
public:
    explicit ToolsTabModel(PrinterTools printerTools);

    const PrinterTools tools;

    /// This says nothing of the command, which may take longer.
    [[nodiscard]] bool isBusy(const ToolTile& tile) const { return m_firingTile == &tile; }
    void press(const ToolTile& tile);

private:
    const ToolTile* m_firingTile = nullptr;
    Timer m_busyTimer;
};

}
