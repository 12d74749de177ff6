#include "ui/settings/model/ToolsTabModel.h"

#include "registry/PrinterLookupTable.h"

namespace corvane {

namespace {

constexpr Duration busyTime = 600ms;

}

ToolsTabModel::ToolsTabModel(PrinterTools printerTools)
    : tools(std::move(printerTools)), m_busyTimer(tools.window->target.services.runtime.clock) {
    connect(&tools.window->target.services.lookupTable, &PrinterLookupTable::entriesChanged, this, &ViewModel::changed);
    connect(tools.window.get(), &ViewModel::changed, this, &ViewModel::changed); // The printer's status, for one.
}

void ToolsTabModel::press(const ToolTile& tile) {
    if (isBusy(tile) || !tile.isEnabled(tools))
        return;
    change(m_firingTile, &tile);
    m_busyTimer.startOnce(busyTime, [this] { change(m_firingTile, nullptr); });
    tile.action(tools); // No action blocks, so the spinner is drawn in time.
}

}
